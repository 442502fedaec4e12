#include "ncbridge/frame/version_table.h"

#include "ncbridge/frame/library_state.h"

#include <cstdint>

namespace ncbridge {

namespace {

struct VersionRow {
    std::int32_t commandIds[versionSlotCount];
    std::int32_t layout;
};

constexpr VersionRow version0 = {{32814, 32822, 32826, 32820, 32829, 32821}, 1};
constexpr VersionRow version1 = {{32832, 32839, 32844, 32837, 32847, 32838}, 2};
constexpr VersionRow unknownVersion = {{0, 0, 0, 0, 0, 0}, 2};

} // namespace

void applyVersion(int version) {
    const VersionRow& row = version == 0 ? version0 : version == 1 ? version1 : unknownVersion;
    for (int slot = 0; slot < versionSlotCount; ++slot) {
        state.versionCommandIds[slot] = row.commandIds[slot];
    }
    state.hostLayout = row.layout;
}

} // namespace ncbridge
