/*
 * Each Context makes a LittleCMS context whose user data is the object itself and sends its errors
 * to Collect. Collect appends them to that object's text under its mutex.
 */
#include "platform/icm/lcms_handles.h"

namespace icm {

Context::Context()
{
    context_ = cmsCreateContext(nullptr, this);
    if (context_)
        cmsSetLogErrorHandlerTHR(context_, &Context::Collect);
}

Context::~Context()
{
    if (context_)
        cmsDeleteContext(context_);
}

std::string Context::Errors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

void Context::Collect(cmsContext context, cmsUInt32Number, const char* text)
{
    auto* self = static_cast<Context*>(cmsGetContextUserData(context));
    if (!self || !text)
        return;
    std::lock_guard lock(self->mutex_);
    // Enough to tell what went wrong; a flood of messages is cut.
    if (self->errors_.size() < 4096) {
        // Messages are joined with newlines. The 4096 limit is checked before appending, so the
        // text can exceed it by one message.
        if (!self->errors_.empty())
            self->errors_ += '\n';
        self->errors_ += text;
    }
}

} // namespace icm
