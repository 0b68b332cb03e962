#pragma once
// Handing a text to a caller's buffer the way every text query of the SDK does.
#include <cstdint>
#include <string_view>

#include "i1pro3/i1pro3.h"

namespace i1pro3 {

// `*size` holds the buffer's capacity. When `text` and its NUL fit, they are copied and
// `*size` becomes the bytes written; otherwise (or with a null buffer) nothing is written,
// `*size` becomes the bytes needed and the result is I1PRO3_BUFFER_TOO_SMALL. A null `size`
// is I1PRO3_INVALID_ARGUMENT.
I1PRO3_Result answer_text(std::string_view text, char* buffer, uint32_t* size);

}  // namespace i1pro3
