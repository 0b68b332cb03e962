/*
 * Connects the services of the exported entries to a sink that StandardServices itself owns.
 */
#include "api_call.h"

#include "quadrell/quadrell.h"

namespace vornade {

StandardServices::StandardServices() {
  services_.log = &standard_output_;
  services_.generator = Quadrell;
}

}  // namespace vornade
