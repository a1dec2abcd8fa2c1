// The real XInput library under this system: it loads, reports no pad without any error, and the
// absent pads are not asked again within the second; a running application sees the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "input/GamepadInput.h"
#include "platform/PlatformCalls.h"
#include "support/MessageBoxRecorder.h"
#include "support/PlatformCallTrace.h"
#include "support/TestApplication.h"

namespace velmora {
namespace {

DWORD frozenTick = 5000;
DWORD WINAPI frozenTickCount() { return frozenTick; }

TEST(GamepadRealLibrary, LoadsAndReportsNoPadWithoutError) {
  ScopedOverride<decltype(PlatformCalls::GetTickCount)> tick(sys().GetTickCount, &frozenTickCount);
  PlatformCallTrace trace;
  GamepadInput pads;
  pads.snapshot();
  pads.snapshot();

  EXPECT_TRUE(pads.available());
  ASSERT_GE(trace.count(Call::LoadLibraryA), 1);
  for (const TracedCall& call : trace.calls()) {
    if (call.call == Call::LoadLibraryA) {
      EXPECT_EQ("xinput1_4.dll", call.detail.name) << "the newest library first";
      EXPECT_NE(0, call.result);
      break;
    }
  }
  // Four pads asked at the first snapshot, each answering that it is not there; none at the
  // second, within the same second.
  EXPECT_EQ(GamepadInput::kPadCount, trace.count(Call::XInputGetState));
  for (const TracedCall& call : trace.calls()) {
    if (call.call == Call::XInputGetState) {
      EXPECT_EQ(ERROR_DEVICE_NOT_CONNECTED, static_cast<DWORD>(call.result)) << call.detail.value;
    }
  }
  for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
    EXPECT_FALSE(pads.connected(pad)) << pad;
  }
  EXPECT_FALSE(pads.setRumble(0, 1.0f, 1.0f));

  // Asked again a second later.
  frozenTick += GamepadInput::kAbsentRecheckMilliseconds;
  pads.snapshot();
  EXPECT_EQ(2 * GamepadInput::kPadCount, trace.count(Call::XInputGetState));
}

TEST(GamepadRealLibrary, ARunningApplicationStepsWithNoPadAndNoFailure) {
  ScopedMessageBoxRecorder boxes;
  int updates = 0;
  bool anyConnected = false;
  TestApplication app;
  app.atUpdate = [&](TestApplication& a) {
    for (int pad = 0; pad < GamepadInput::kPadCount; ++pad) {
      anyConnected = anyConnected || gamepads.connected(pad);
    }
    if (++updates == 10) {
      ::PostMessageA(a.window, WM_CLOSE, 0, 0);
    }
  };
  EXPECT_EQ(0, app.run());
  EXPECT_GE(updates, 10);
  EXPECT_TRUE(gamepads.available());
  EXPECT_FALSE(anyConnected);
  EXPECT_TRUE(boxes.calls().empty());
}

}  // namespace
}  // namespace velmora
