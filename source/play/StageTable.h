#pragma once

#include "source/play/StageCatalogue.h"

namespace game::table {

// The stages a chart can name, in the order an id is looked up in; the last is the default.
// The asset generator lists the same ids for the chart editor.
inline constexpr StageCatalogue::Entry kStages[] = {
    {"bonus", "bonus", 0.53},         {"field", "field", 0.5},      {"halloween", "spooky", {}},
    {"gearwheel", "gearwheel", 0.52}, {"limo", "limo", 0.9},        {"mall", "mall", 0.8},
    {"mallEvil", "mallEvil", {}},     {"wharfton", "wharfton", {}}, {"school", "school", {}},
    {"schoolEvil", "schoolEvil", {}}, {"stage", "stage", 0.9},
};

} // namespace game::table
