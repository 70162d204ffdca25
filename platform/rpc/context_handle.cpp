#include "platform/rpc/context_handle.h"

namespace rpc {

WireContextHandle ContextHandle::Wire() const
{
    return state_ ? state_->wire : WireContextHandle{};
}

std::shared_ptr<Association> ContextHandle::Connection() const
{
    return state_ ? state_->association : nullptr;
}

void ContextHandle::Update(const WireContextHandle& wire, std::shared_ptr<Association> association)
{
    if (wire.IsNull()) {
        state_.reset();
        return;
    }
    // A fresh record: copies of the old handle keep what they had.
    state_ = std::make_shared<const State>(State{wire, std::move(association)});
}

} // namespace rpc
