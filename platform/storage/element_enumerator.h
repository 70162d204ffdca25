// IEnumSTATSTG over a snapshot of a storage's elements taken when the
// enumerator was made.
#pragma once

#include <memory>
#include <vector>

#include "platform/com/object.h"
#include "platform/storage/element_info.h"
#include "platform/storage/storage.h"

namespace storage {

class ElementEnumerator : public com::Object<ElementEnumerator, IEnumSTATSTG> {
public:
    using Elements = std::vector<ElementInfo>;

    explicit ElementEnumerator(std::shared_ptr<const Elements> elements, size_t position = 0)
        : elements_(std::move(elements)), position_(position) {}

    STDMETHOD(Next)(ULONG count, STATSTG* elements, ULONG* fetched) override;
    STDMETHOD(Skip)(ULONG count) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumSTATSTG** clone) override;

private:
    std::shared_ptr<const Elements> elements_;
    size_t position_;
};

// Hands out a new enumerator over the elements.
HRESULT CreateElementEnumerator(ElementEnumerator::Elements elements, IEnumSTATSTG** result);

} // namespace storage
