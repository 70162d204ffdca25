// The text form of a binding: [uuid@]protseq:address[endpoint,options].
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rpc/rpc.h"

namespace rpc {

struct StringBindingParts {
    std::u16string objectUuid;
    std::u16string protSeq;
    std::u16string networkAddress;
    std::u16string endpoint;
    std::u16string options;
};

// Each part escaped, so that its delimiters stay inside it.
std::u16string ComposeStringBinding(const StringBindingParts& parts);
// The parts of a text made by ComposeStringBinding (or written by hand in
// the same form); RPC_S_INVALID_STRING_BINDING when the text is not of it:
// no protocol sequence, an unclosed or repeated bracket, text after the
// closing bracket, a lone escape at the end.
RPC_STATUS ParseStringBinding(std::u16string_view text, StringBindingParts& parts);

} // namespace rpc
