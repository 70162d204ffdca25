// CDefaultPgContext: the paper of the settings' DEVMODE, turned to the
// shape of the page when the printable area has the other shape and the
// driver can turn.
#pragma once

#include <optional>

#include "tazu/printto/PgContext.h"

class CDefaultPgContext final : public CPgContext {
public:
    CDC* ApplyToDC(bool jobPage, int code, float width, float height, int copies,
                   const CutMarks::Marks* marks) override;

private:
    // The orientation that gives the printable area the wanted shape, or
    // none when it has it or the driver cannot turn; false on failure.
    bool DecideOrientation(bool landscape, std::optional<SHORT>& orientation);
};
