// General: the six colour corrections of a hot folder or a page (three
// colour balances, intensity, contrast and a sixth value that is carried
// but shapes nothing), and the look-up table they make for the image objects.
#pragma once

#include "platform/com/variant.h"
#include "platform/win32/types.h"

class Archive;

class General {
public:
    struct Range {
        int low;
        int high;
        bool Contains(int value) const { return value >= low && value <= high; }
    };
    static constexpr Range kBalanceRange{-40, 40};
    static constexpr Range kIntensityRange{-40, 40};
    static constexpr Range kContrastRange{-20, 20};
    static constexpr Range kSixthRange{-20, 40};

    General() = default;

    // Sets all six when every one lies in its range; otherwise returns false
    // and keeps the values held before.
    bool Set(int red, int green, int blue, int intensity, int contrast, int sixth);

    int Red() const { return red_; }
    int Green() const { return green_; }
    int Blue() const { return blue_; }
    int Intensity() const { return intensity_; }
    int Contrast() const { return contrast_; }
    int Sixth() const { return sixth_; }
    bool IsZero() const;

    // The correction table: a 256 levels x 4 channels VT_UI1 array (master,
    // red, green, blue) replacing what out held. Raises std::bad_alloc when
    // the array cannot be made and CMyException when it cannot be filled, so
    // a failure never reads as "no correction".
    void GetLUTValues(VARIANT& out) const;

    friend bool operator==(const General&, const General&) = default;

    // Schema 0x0200 with six floats when the sixth value is not 0, else 0x0100
    // with five.
    friend Archive& operator<<(Archive& archive, const General& general);
    // Accepts schema 0x01xx (five floats; the sixth value is kept) and 0x02xx
    // (six). A value that is not a finite number, or that converts to one
    // outside its range, rejects the record with Archive::BadSchema and
    // changes nothing.
    friend Archive& operator>>(Archive& archive, General& general);

private:
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    int intensity_ = 0;
    int contrast_ = 0;
    int sixth_ = 0;
};
