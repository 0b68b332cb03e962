/*
 * Copies a text with its closing NUL into the caller's buffer, or reports the size it needs: "abc"
 * needs 4.
 */
#include "text_answer.h"

#include <cstring>

namespace i1pro3 {

I1PRO3_Result answer_text(std::string_view text, char* buffer, uint32_t* size) {
  if (size == nullptr) return I1PRO3_INVALID_ARGUMENT;
  const uint32_t needed = static_cast<uint32_t>(text.size() + 1);
  // A null buffer asks for the size only.
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return I1PRO3_BUFFER_TOO_SMALL;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  *size = needed;
  return I1PRO3_OK;
}

}  // namespace i1pro3
