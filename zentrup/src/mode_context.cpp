/*
 * Points the record at storage owned by the same object, so those pointers hold only while that
 * object lives.
 */
#include "mode_context.h"

#include "zentrup/text_files.h"

namespace zentrup {

ModeContext::ModeContext(const ModeArgs& args) : folder(args.folder), data_folder(args.data_folder) {
  p.data_folder = data_folder.data();
  arrays.attach_all(p);
}

bool ModeContext::read_target_info() {
  return zentrup::read_target_info(folder.file("TargetInfomation.txt"), &p) == ReadStatus::kOk;
}

}  // namespace zentrup
