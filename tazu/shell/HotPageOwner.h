// What the hot-folder tab needs of the main dialog that hosts it.
#pragma once

class CPacks;

class CHotPageOwner {
public:
    // The station's pack store; the Pre-Processing page lists a copy of it
    // (sharing its packs) when it is made.
    virtual const CPacks& GetPacks() const = 0;
    // Arms the hot-folder timer with HotPeriod, a period of 0 counting as
    // 10 s; a timer already armed with that interval keeps running. Called
    // on every change of the period field, the first time while the tab is
    // made.
    virtual void ArmHotTimer() = 0;

protected:
    ~CHotPageOwner() = default;
};
