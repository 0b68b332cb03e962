/*
 * Turns a result code, with the driver mode that returned it, into a sentence for an error
 * message. describe_driver_code tries its sources in turn: the table of single codes, the
 * entry-check rule, the standard-space file families, one range of generator codes, and last a
 * catch-all text. A helper that has no meaning for a code answers null or an empty string, and the
 * search then goes on to the next source. The answer depends on the two numbers alone; no state is
 * kept between calls.
 */
#include "run/result_codes.h"

namespace calibrate {
namespace {

// A row matches on mode and code together: -1 is a finished judgement in mode 3 but an unknown
// code in mode 1.
struct CodeMeaning {
  int mode;  // 0: any mode
  int code;
  const char* text;
};

// The driver's own codes, and the library's codes that do not follow the entry-check rule.
constexpr CodeMeaning kMeanings[] = {
    {0, 0, "success"},
    {0, -9999, "no mode on the driver's command line"},
    {0, -9998, "mode number outside 1 to 6"},
    {0, -9997, "the driver itself failed (out of memory)"},
    {1, -10001, "\"TargetInfomation.txt\" cannot be read (missing, short or malformed)"},
    {1, -10002, "\"Target3D.txt\" cannot be created"},
    {1, -10003, "writing \"Target3D.txt\" failed"},
    {1, -10004, "\"TargetEva.txt\" cannot be created"},
    {1, -10005, "writing \"TargetEva.txt\" failed"},
    {1, -182, "custom primaries not arranged around the white point, or collinear"},
    {2, -20001, "\"MeasureAdjustColor_initial.csv\" cannot be read"},
    {2, -20011, "\"MeasureAdjustColor.csv\" cannot be read"},
    {2, -20002, "\"Target3D.txt\" cannot be read"},
    {2, -20003, "one of \"3DLUT01.csv\" to \"3DLUT04.csv\" cannot be read"},
    {2, -20004, "\"TargetInfomation.txt\" cannot be read"},
    {2, -20005, "a \"3DLUT0k.bin\" or \"Option3DLUTnn.bin\" image cannot be created"},
    {2, -20006, "a \"3DLUT0k.csv\" file cannot be created"},
    {2, -20007, "writing a \"3DLUT0k.csv\" file failed"},
    {2, -20009, "negative measurement count"},
    {2, -291, "the data folder's settings file \"calib.ini\" cannot be read"},
    {2, -292, "the reference difference table cannot be read"},
    {2, -293, "the sRGB target table of the data folder cannot be read"},
    {2, -294, "the sRGB evaluation file of the data folder cannot be read"},
    {2, -295, "the targets hold no white"},
    {2, -242, "generator: its parameter file cannot be opened"},
    {2, -243, "generator: no memory for the Base3D table"},
    {2, -244, "generator: the Base3D file cannot be opened"},
    {2, -249, "generator: measurement pass flag neither initial nor retry"},
    {2, -251, "generator: a table the run needs is missing"},
    {2, -252, "generator: the Base3D file has the wrong number of lines or a non-finite value"},
    {2, -253, "generator: a white luminance it divides by is not positive"},
    {2, -254, "generator: white-balance gains outside 0..1"},
    {2, -255, "generator: a measured or target value is not finite"},
    {2, -256, "generator: CMPmode of its parameter file is neither 0 nor 2"},
    {3, -1, "judgement done: at least one colour is outside its tolerance"},
    {3, -30011, "\"TargetInfomation.txt\" cannot be read"},
    {3, -30001, "\"MeasureJudgeColor.csv\" cannot be read"},
    {3, -30002, "\"TargetEva.txt\" cannot be read"},
    {3, -30004, "the judge result file cannot be created"},
    {3, -30003, "writing the judge result file failed"},
    {3, -341, "the data folder's settings file \"calib.ini\" cannot be read"},
    {3, -342, "the tolerance or evaluation file of the data folder cannot be read"},
    {3, -351, "the reference white (evaluation colour 69) has no positive X"},
};

// The library's entry check returns -(100 * operation + k); driver modes 1 to 3 call
// operations 1 to 3.
const char* entry_check_meaning(int k) {
  // k 21 and 23 to 39 share the text for a missing array, while 22 has its own case. Gaps such as
  // 7 or 17 give null, so the caller falls through to its later rules.
  switch (k) {
    case 1: return "a primary or white x above 4095/4096";
    case 2: return "a primary or white y above 4095/4096";
    case 3: return "target luminance above 2000 cd/m2";
    case 4: return "PQ clip luminance above 2000 cd/m2";
    case 5: return "gamma outside 1.00..3.00";
    case 6: return "HLG gamma above 3.00";
    case 11: return "HDR curve other than 0, 1 or 2";
    case 16: return "colour-space code not valid";
    case 18: return "measurement pass flag not valid";
    case 19: return "no parameter record";
    case 22: return "no data folder";
    default: return k >= 21 && k <= 39 ? "an array the operation needs is missing" : nullptr;
  }
}

// Standard-space file families of target generation: -140-u, -160-u, -170-u.
std::string standard_file_meaning(int code) {
  // Code -163 splits into u = 3 and family 160, the target table of standard space 3. Family 150,
  // which the caller's range lets through, has no text and gives an empty string.
  const int u = (-code) % 10;
  const int family = (-code) - u;
  const std::string space = " of standard space " + std::to_string(u);
  if (family == 140) return "the data folder's settings file cannot be read (standard space " +
                            std::to_string(u) + ")";
  if (family == 160) return "the target table" + space + " cannot be read";
  if (family == 170) return "the evaluation file" + space + " cannot be read";
  return {};
}

}  // namespace

std::string describe_driver_code(int mode, int code) {
  for (const CodeMeaning& m : kMeanings) {
    if (m.code == code && (m.mode == 0 || m.mode == mode)) return m.text;
  }
  if (mode >= 1 && mode <= 3) {
    // In mode 2, code -205 gives k = 5, a gamma out of range; in mode 3 the same finding is -305.
    // k stops below 40 because higher values belong to other rules: in mode 1, -141 would give 41
    // but names a standard-space file.
    const int k = -code - 100 * mode;
    if (k > 0 && k < 40) {
      if (const char* text = entry_check_meaning(k)) return std::string("library entry check: ") + text;
    }
  }
  // These numbers do not shift with the mode: -172 names the evaluation file of standard space 2
  // in mode 1 and in mode 2 alike. Multiples of ten are left out because they would give space
  // number 0.
  if ((mode == 1 || mode == 2) && code <= -141 && code >= -178 && code % 10 != 0) {
    const std::string text = standard_file_meaning(code);
    if (!text.empty()) return text;
  }
  // The table has rows for -244 and -249 on either side; the four codes between them share this
  // one text.
  if (mode == 2 && code >= -248 && code <= -245) return "generator: a working-memory failure";
  if (code > 0) return "an unexpected positive code from the library";
  return "a code this tool does not know";
}

}  // namespace calibrate
