// The station-wide choices of the operator: the unit of lengths, the size of
// the pack view and how bitmaps print at "same size". One record per process,
// loaded from the "General" section at start-up and saved there at exit.
#pragma once

#include <mutex>

class COptions {
public:
    struct Values {
        // Lengths are shown and entered in millimetres (false: inches).
        bool UseMetricUnits = false;
        // The pack view, in inches. Kept as the operator typed it, zero,
        // negative or not a number included.
        float ViewSizeWidth = 0.0f;
        float ViewSizeHeight = 0.0f;
        // A bitmap printed at same size takes the size written in its file
        // (false: one bitmap pixel per device pixel).
        bool BmpSizeHeader = false;

        // Whether the view size can be drawn with: both sides finite and
        // above zero. Whoever scales by the view size draws nothing otherwise.
        bool HasUsableViewSize() const;

        friend bool operator==(const Values&, const Values&) = default;
    };

    // The record is read by the worker threads while the Options dialog may
    // change it: every read is one consistent copy of all four values.
    Values Get() const;
    void Set(const Values& values);

    bool UseMetricUnits() const { return Get().UseMetricUnits; }
    bool BmpSizeHeader() const { return Get().BmpSizeHeader; }

    // Fills the record from the profile; absent values take their defaults
    // (inches, a view of 11 by 11 inches, pixel to pixel). Reports nothing.
    void Load();
    // Writes the four values back to the profile. Reports nothing.
    void Save() const;

private:
    mutable std::mutex lock_;
    Values values_;
};

// The one record of the process, created on first use.
COptions& GetOptions();
