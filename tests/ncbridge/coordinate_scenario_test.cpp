// The coordinate keys end to end against the simulated NcStudio of both layouts: what the host's
// position buttons show after the library has driven its dialogs.
#include "ncbridge/frame/exports.h"
#include "ncbridge/frame/library_state.h"
#include "ncbridge/frame/lifecycle.h"
#include "os/kernel.h"
#include "os/sim/sim.h"
#include "sim/host_process.h"
#include "sim/host_program.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace simhost;

constexpr unsigned press = 256;
constexpr unsigned release = 257;

class CoordinateScenario : public testing::Test {
protected:
    void start(int layout) {
        ncbridge::libraryAttach();
        program = std::make_unique<HostProgram>(
            HostProgram::Options{layout, HostOptions{}, ncStudioProcess()});
        ASSERT_TRUE(program->start());
        SetVer(layout == 1 ? 0 : 1);
        UnHook();
        installhook(program->windows().main);
        SetPcState(program->windows().main, 0);
        EnableMap(1);
        poll();
    }
    void TearDown() override {
        program.reset();
        ncbridge::libraryDetach();
    }

    // One pass of the program's poll thread: run state, then step and position texts. Then the
    // host works through what was posted to it before the test looks (under a schedule seed it
    // need not have had its turn yet).
    void poll() {
        GetMaState();
        GetMaStep();
        os::sleep(10);
    }
    void longPress(int key) {
        KeyBoardProc(press, static_cast<unsigned>(key));
        os::sleep(1600);
        KeyBoardProc(release, 0);
        poll();
    }
    void liftKey() {
        KeyBoardProc(press, 8);
        KeyBoardProc(release, 0);
        poll();
    }

    std::unique_ptr<HostProgram> program;
};

TEST_F(CoordinateScenario, Layout1HalvesAndLiftsThroughThePointDialog) {
    start(1);
    ASSERT_EQ(workCoordinate(axisX), 12.5);
    longPress(9);
    EXPECT_EQ(workCoordinate(axisX), 6.25);
    EXPECT_EQ(textOf(program->windows().positionButton[axisX]), "6.250");

    setLiftHeight("20.000");
    liftKey();
    EXPECT_EQ(workCoordinate(axisZ), 20.0);
    EXPECT_EQ(counters().coordinateDialogs, 2);
}

TEST_F(CoordinateScenario, Layout2SetsOffsetsForBothDialogs) {
    start(2);
    setOriginOffset(axisZ, 2.0);
    setMachinePosition(axisY, 41.0);
    poll();
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        setOffsetDialogVariant(variant);
        // Row 19 of the parameter list holds the lift height.
        setParameterCell(19, 2, variant == 0 ? "15.000" : "-5");
        setParameterCell(18, 2, "5.000");
        // The parameter window's report drops what an earlier key 8 read.
        SetPcState(program->windows().main, 32);
        SetPcState(program->windows().main, 0);
        liftKey();
        EXPECT_EQ(workCoordinate(axisZ), variant == 0 ? 15.0 : 5.0);
        EXPECT_EQ(ncbridge::state.offsetDialogVariant, variant);

        const double y = workCoordinate(axisY);
        longPress(10);
        EXPECT_EQ(workCoordinate(axisY), y / 2);
    }
    EXPECT_EQ(counters().menuR, 2);
}

TEST_F(CoordinateScenario, ADialogThatNeverOpensChangesNothing) {
    start(2);
    setCoordinateDialogDelay(-1);
    const auto began = ossim::now();
    liftKey();
    longPress(9);
    EXPECT_EQ(workCoordinate(axisX), 12.5);
    EXPECT_EQ(workCoordinate(axisZ), 0.0);
    EXPECT_EQ(counters().coordinateDialogs, 0);
    // Key 8: the parameter window, then 2 s for the offset dialog; the long press: 2 s more.
    EXPECT_GE(ossim::now() - began, 1600U + 2 * 2020U);

    // A slow host is waited for.
    setCoordinateDialogDelay(1500);
    longPress(9);
    EXPECT_EQ(workCoordinate(axisX), 6.25);
}

} // namespace
