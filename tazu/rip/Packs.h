// Packs: layouts of several prints of one image on one sheet, each print a
// rectangle (a lens) in inches; the store of the packs the station offers
// and of the pack sets stored with them.
//
// The three classes keep their contents in a payload shared copy-on-write:
// copying a pack, a set or a store copies its strings and shares the
// payload; the first change of a shared payload works on a copy of its own.
// Reading never changes an object, so copies of one store or pack may be
// read on several threads at once (the GUI and the hot-folder worker).
#pragma once

#include <vector>

#include "oztImage/LayoutImage.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/cstring.h"
#include "tazu/rip/SharedPayload.h"

class Archive;

class CPacks {
public:
    // Looks a pack up by id, or by index when the id is empty (callers that
    // look up by id pass index -1).
    struct KEY {
        int index = -1;
        CString id;
    };

    class CPack {
    public:
        // One print, in inches from the pack's origin, y growing downwards.
        struct LENS {
            float x = 0;
            float y = 0;
            float cx = 0;
            float cy = 0;
        };
        // The lenses in stored order.
        struct DATA : std::vector<LENS> {};

        // The empty pack: no id, no description, no lenses (no pack at all).
        CPack() = default;

        int GetLensCount() const;
        // Raises std::out_of_range for an index outside the lenses.
        const LENS& GetLens(int index) const;
        // The box around every lens; all zero for a pack without lenses.
        void GetBounds(float& x, float& y, float& cx, float& cy) const;

        // The unnamed pack of one lens (0, 0, width, height).
        static CPack SameSize(float width, float height);

        // The pack as an image of the runtime: a layout of the pack's bounds
        // in inches with one lens image, kept under the key "image", placed
        // once per lens. Whoever fills the lenses gives that lens image its
        // picture. landscape says whether that picture is wider than high: a
        // lens whose orientation differs is turned a quarter so the picture
        // fills it. Raises CMyException when an object cannot be made,
        // _com_error when the runtime refuses a step, and CMyException
        // (E_INVALIDARG) for a pack without lenses.
        ComPtr<ILayoutImage> CreateComposite(bool landscape) const;

        // An ObjectID text; empty for the unnamed packs.
        CString id;
        // The name shown to the operator.
        CString description;

    private:
        friend class CPacks;
        friend Archive& operator>>(Archive& archive, CPack& pack);
        SharedPayload<DATA> data_;
    };

    // A set of packs as stored with them; nothing in the station reads
    // its items.
    class CSet {
    public:
        struct ITEM {
            CString text1;
            CString text2;
            CString text3;
        };
        // The items in stored order.
        struct DATA : std::vector<ITEM> {};

        int GetItemCount() const;
        // Raises std::out_of_range for an index outside the items.
        const ITEM& GetItem(int index) const;

        CString id;
        CString description;

    private:
        friend Archive& operator>>(Archive& archive, CSet& set);
        SharedPayload<DATA> data_;
    };

    struct DATA {
        std::vector<CPack> packs;
        std::vector<CSet> sets;
    };

    // An empty store.
    CPacks() = default;

    // Fills the store from the byte value "Packs" of the profile section
    // "General", or with the four default packs when the value is absent or
    // empty. False when the value is damaged: the store then holds the packs
    // read before the damage and no defaults. Packs without lenses or with
    // lens values that are not finite are left out; the rest are kept.
    bool Load();

    int GetCount() const;
    // The index of the pack the key selects, or -1: with an empty key id the
    // key's index when it lies inside the store, else the first pack whose
    // id equals the key's (case-sensitive).
    int Find(const KEY& key) const;
    bool Contains(const KEY& key) const { return Find(key) != -1; }
    // Raises std::out_of_range when the key selects no pack.
    const CPack& GetPack(const KEY& key) const;

    int GetSetCount() const;
    // Raises std::out_of_range for an index outside the sets.
    const CSet& GetSet(int index) const;

private:
    friend Archive& operator>>(Archive& archive, CPacks& packs);
    void AddDefaultPacks();

    SharedPayload<DATA> data_;
};

// Readers of the stored records (there are no writers: the station never
// stores packs). Each raises Archive::BadSchema for a record whose schema is
// not 0x01xx and Archive::EndOfFile for a record cut short; the object then
// holds what was read before.
Archive& operator>>(Archive& archive, CPacks::CPack::LENS& lens);
Archive& operator>>(Archive& archive, CPacks::CPack& pack);
Archive& operator>>(Archive& archive, CPacks::CSet& set);
// Replaces the store's packs and sets, leaving out unusable packs.
Archive& operator>>(Archive& archive, CPacks& packs);
