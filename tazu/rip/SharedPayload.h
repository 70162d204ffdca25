// A payload shared copy-on-write between copies of its holder. A null
// pointer stands for an empty payload; reading one answers a shared empty
// payload and allocates nothing, so reads of one holder from several
// threads never write to it. The first write makes the payload the
// holder's own: a new empty one for a null pointer, a copy of it when other
// holders share it.
#pragma once

#include <memory>

template <class T>
class SharedPayload {
public:
    const T& Read() const { return data_ ? *data_ : Empty(); }

    T& Write()
    {
        if (!data_)
            data_ = std::make_shared<T>();
        else if (data_.use_count() != 1)
            data_ = std::make_shared<T>(*data_);
        return *data_;
    }

    // Back to the empty payload, leaving a shared one to its other holders.
    void Reset() { data_.reset(); }

private:
    static const T& Empty()
    {
        static const T empty{};
        return empty;
    }

    std::shared_ptr<T> data_;
};
