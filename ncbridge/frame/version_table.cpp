/*
 * Picks a host version's row of six WM_COMMAND ids and layout number, and applyVersion copies it
 * into LibraryState for later reads.
 */
#include "ncbridge/frame/version_table.h"

#include "ncbridge/frame/library_state.h"

#include <cstdint>

namespace ncbridge {

namespace {

struct VersionRow {
    std::int32_t commandIds[versionSlotCount];
    std::int32_t layout;
};

// Row 0 is the load value of versionCommandIds, defined once beside the record.
constexpr VersionRow version0 = {{version0CommandIds[0], version0CommandIds[1],
                                  version0CommandIds[2], version0CommandIds[3],
                                  version0CommandIds[4], version0CommandIds[5]},
                                 1};
// Layout 2 makes GetMaStep read the position displays from Edit fields.
constexpr VersionRow version1 = {{32832, 32839, 32844, 32837, 32847, 32838}, 2};
constexpr VersionRow unknownVersion = {{0, 0, 0, 0, 0, 0}, 2};

} // namespace

void applyVersion(int version) {
    // Any version but 0 or 1, negative ones included, gets zero ids and layout 2.
    const VersionRow& row = version == 0 ? version0 : version == 1 ? version1 : unknownVersion;
    for (int slot = 0; slot < versionSlotCount; ++slot) {
        state.versionCommandIds[slot] = row.commandIds[slot];
    }
    state.hostLayout = row.layout;
}

} // namespace ncbridge
