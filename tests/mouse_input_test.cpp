// The mouse against the real platform: raw-input registration on real windows, the cursor display
// count, raw-input records read for WM_INPUT, and the button states of a focused window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "input/MouseInput.h"
#include "platform/PlatformCalls.h"
#include "support/MessagePump.h"
#include "support/TestAccess.h"

namespace velmora {
namespace {

constexpr UINT kMouseRecordSize = sizeof(RAWINPUTHEADER) + sizeof(RAWMOUSE);

// The cursor display count, unchanged by asking.
int cursorDisplayCount() {
  ::ShowCursor(FALSE);
  // ShowCursor returns the new count, so the decrement followed by the increment yields the value
  // from before the call. Both go straight to the platform and not through sys(), so
  // countShowCursor does not count them.
  return ::ShowCursor(TRUE);
}

class RealWindows : public testing::Test {
 protected:
  // Registered once for the program: the derived suite sets up again.
  static void SetUpTestSuite() {
    // The static local runs the registration on the first call only. A second RegisterClassExA
    // with the same name would return 0 and fail the assertion below for the derived suite.
    static const ATOM windowClassAtom = [] {
      WNDCLASSEXA windowClass = {};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &::DefWindowProcA;
      windowClass.hInstance = ::GetModuleHandleA(nullptr);
      windowClass.lpszClassName = "MouseInputTestWindow";
      return ::RegisterClassExA(&windowClass);
    }();
    ASSERT_NE(0, windowClassAtom);
  }

  // The window is created hidden; FocusedWindow shows its own. The check is an EXPECT because a
  // gtest ASSERT cannot be used in a function that returns a value.
  HWND createWindow() {
    HWND window =
        ::CreateWindowExA(0, "MouseInputTestWindow", "mouse", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200,
                          nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(nullptr, window);
    windows_.push_back(window);
    return window;
  }

  // gtest runs this after a failed ASSERT in the test body too, so a test that stops early still
  // gives its windows back.
  void TearDown() override {
    for (HWND window : windows_) {
      ::DestroyWindow(window);
    }
  }

  std::vector<HWND> windows_;
};

// What acquire asked the platform to register.
struct Registration {
  int calls = 0;
  RAWINPUTDEVICE device = {};
  UINT count = 0;
  UINT size = 0;
} registration;

// Forwards through realPlatformCalls(), since the sys() entry points back here while the override
// is in place. The real registration must happen, because the test also asks the platform what it
// holds. Only the first device is kept; count shows whether there were more.
BOOL WINAPI recordRegistration(PCRAWINPUTDEVICE devices, UINT count, UINT size) {
  ++registration.calls;
  registration.device = devices[0];
  registration.count = count;
  registration.size = size;
  return realPlatformCalls().RegisterRawInputDevices(devices, count, size);
}

// Fails without reaching the platform, so no registration is made behind the test's back.
BOOL WINAPI refuseRegistration(PCRAWINPUTDEVICE, UINT, UINT) { return FALSE; }

int showCursorCalls = 0;

// Passes the call on so that the real display count still moves while the calls are counted.
int WINAPI countShowCursor(BOOL show) {
  ++showCursorCalls;
  return realPlatformCalls().ShowCursor(show);
}

TEST_F(RealWindows, AcquireRegistersTheWindowForRawMouseInput) {
  HWND window = createWindow();
  MouseInput mouse;
  registration = {};
  ScopedOverride record(sys().RegisterRawInputDevices, &recordRegistration);

  ASSERT_TRUE(mouse.acquire(window));
  EXPECT_EQ(window, mouse.targetWindow);
  EXPECT_EQ(1, registration.calls);
  // Usage page 0x01 with usage 0x02 is the HID generic-desktop mouse. Flags of 0 leave the
  // ordinary mouse messages on, which cursor and wheel tracking depend on.
  EXPECT_EQ(0x01, registration.device.usUsagePage);
  EXPECT_EQ(0x02, registration.device.usUsage);
  EXPECT_EQ(0u, registration.device.dwFlags);
  EXPECT_EQ(window, registration.device.hwndTarget);
  EXPECT_EQ(1u, registration.count);
  EXPECT_EQ(sizeof(RAWINPUTDEVICE), registration.size);

  // The platform holds the registration for this window.
  RAWINPUTDEVICE registered[4] = {};
  // Counted in array elements, not bytes. The query returns (UINT)-1 if the array is too small,
  // which the assertion catches before the loop uses the result as a bound.
  UINT capacity = 4;
  const UINT found = ::GetRegisteredRawInputDevices(registered, &capacity, sizeof registered[0]);
  ASSERT_NE(static_cast<UINT>(-1), found);
  bool mouseForWindow = false;
  for (UINT i = 0; i < found; ++i) {
    mouseForWindow |= registered[i].usUsagePage == 0x01 && registered[i].usUsage == 0x02 &&
                      registered[i].hwndTarget == window;
  }
  EXPECT_TRUE(mouseForWindow);
}

TEST_F(RealWindows, RegistersOncePerAcquisitionWhicheverWindowIsPassed) {
  HWND first = createWindow();
  HWND second = createWindow();
  MouseInput mouse;
  registration = {};
  ScopedOverride record(sys().RegisterRawInputDevices, &recordRegistration);

  ASSERT_TRUE(mouse.acquire(first));
  // Puts a nonzero sample in the history, so the zero expected after the second acquire proves a
  // reset and not just the start value.
  TestAccess::applyRawMotion(mouse, 5, 5);
  // Acquiring while already acquired succeeds but keeps the first window. Changing the target
  // takes a release first, as the second half shows.
  EXPECT_TRUE(mouse.acquire(second));
  EXPECT_EQ(1, registration.calls);
  EXPECT_EQ(first, mouse.targetWindow);
  EXPECT_EQ(0.0f, mouse.motionHistory[0][0]);  // reset again all the same

  mouse.release();
  EXPECT_EQ(nullptr, mouse.targetWindow);
  ASSERT_TRUE(mouse.acquire(second));
  EXPECT_EQ(2, registration.calls);
  EXPECT_EQ(second, registration.device.hwndTarget);
  EXPECT_EQ(second, mouse.targetWindow);
}

// A mouse with every field away from its start value, and a check that none of them moved.
void stir(MouseInput& mouse) {
  // With the cursor set to hidden, an acquire that wrongly went ahead would also call ShowCursor,
  // which the callers check for.
  mouse.cursorVisible = false;
  TestAccess::applyRawMotion(mouse, 5, -2);
  TestAccess::applyRawMotion(mouse, 1, 3);
  TestAccess::trackCursor(mouse, 0x00070009);
  // The high word is 0x78 = 120, one wheel notch as a WM_MOUSEWHEEL wParam carries it.
  TestAccess::accumulateWheel(mouse, 0x00780000);
  TestAccess::exchangeButtonBuffers(mouse);
  mouse.currentButtons[0] = 1;
}

// The reference is a second object put through the same stir, not a copy: currentButtons points
// into the object's own buffers, so a plain copy would point into the original.
void expectSame(const MouseInput& before, const MouseInput& after) {
  EXPECT_EQ(before.targetWindow, after.targetWindow);
  EXPECT_EQ(before.cursorX, after.cursorX);
  EXPECT_EQ(before.cursorY, after.cursorY);
  EXPECT_EQ(before.smoothingIndex, after.smoothingIndex);
  EXPECT_EQ(before.wheelTotal, after.wheelTotal);
  EXPECT_EQ(before.deltaX, after.deltaX);
  EXPECT_EQ(before.deltaY, after.deltaY);
  EXPECT_EQ(before.filteredX, after.filteredX);
  EXPECT_EQ(before.filteredY, after.filteredY);
  EXPECT_EQ(0, std::memcmp(before.motionHistory, after.motionHistory, sizeof before.motionHistory));
  EXPECT_EQ(0, std::memcmp(before.smoothingBufferX, after.smoothingBufferX,
                           sizeof before.smoothingBufferX));
  // The pointers of two objects always differ, so the offset from each object's own first buffer
  // is compared. It tells which of the two buffers is current.
  EXPECT_EQ(before.currentButtons - before.buttonBuffer1,
            after.currentButtons - after.buttonBuffer1);
  EXPECT_EQ(0, std::memcmp(before.buttonBuffer1, after.buttonBuffer1, sizeof before.buttonBuffer1));
  EXPECT_EQ(0, std::memcmp(before.buttonBuffer2, after.buttonBuffer2, sizeof before.buttonBuffer2));
}

TEST_F(RealWindows, AcquireWithoutAWindowChangesNothing) {
  MouseInput mouse;
  MouseInput before;
  stir(mouse);
  stir(before);
  registration = {};
  showCursorCalls = 0;
  ScopedOverride record(sys().RegisterRawInputDevices, &recordRegistration);
  ScopedOverride count(sys().ShowCursor, &countShowCursor);

  EXPECT_FALSE(mouse.acquire(nullptr));
  expectSame(before, mouse);
  EXPECT_EQ(0, registration.calls);
  EXPECT_EQ(0, showCursorCalls);
}

// stir set the cursor to hidden, so this also fixes the order inside acquire: a refused
// registration must not leave the cursor hidden or the history reset.
TEST_F(RealWindows, FailedRegistrationChangesNothing) {
  HWND window = createWindow();
  MouseInput mouse;
  MouseInput before;
  stir(mouse);
  stir(before);
  const int displayCount = cursorDisplayCount();
  ScopedOverride refuse(sys().RegisterRawInputDevices, &refuseRegistration);

  EXPECT_FALSE(mouse.acquire(window));
  expectSame(before, mouse);
  EXPECT_EQ(displayCount, cursorDisplayCount());
}

TEST_F(RealWindows, HiddenCursorIsShownAgainOnRelease) {
  HWND window = createWindow();
  MouseInput mouse;
  mouse.cursorVisible = false;
  ASSERT_GE(cursorDisplayCount(), 0);

  ASSERT_TRUE(mouse.acquire(window));
  EXPECT_LT(cursorDisplayCount(), 0);
  ASSERT_TRUE(mouse.acquire(window));  // hides once more
  EXPECT_LT(cursorDisplayCount(), 0);
  // Hides add up in the display count. If two acquires take it from 0 to -2, a single
  // ShowCursor(TRUE) would leave -1 and the cursor still hidden, so release has to undo both.
  mouse.release();
  EXPECT_EQ(0, cursorDisplayCount());
  // Release restores the display but keeps the setting, which is why the next acquire hides the
  // cursor again.
  EXPECT_FALSE(mouse.cursorVisible);
  EXPECT_EQ(nullptr, mouse.targetWindow);

  ASSERT_TRUE(mouse.acquire(window));  // hides again
  EXPECT_LT(cursorDisplayCount(), 0);
  mouse.release();
  EXPECT_EQ(0, cursorDisplayCount());
}

TEST_F(RealWindows, VisibleCursorIsNotTouched) {
  HWND window = createWindow();
  MouseInput mouse;
  showCursorCalls = 0;
  ScopedOverride count(sys().ShowCursor, &countShowCursor);
  ASSERT_TRUE(mouse.acquire(window));
  mouse.release();
  EXPECT_EQ(0, showCursorCalls);
  EXPECT_EQ(nullptr, mouse.targetWindow);
}

// A scripted raw-input record, and what the reader asked for.
struct RawScript {
  // The fields down to result are set by the test and make up the answer; those after it are
  // filled in by scriptedRawInput with what the reader passed.
  DWORD type = RIM_TYPEMOUSE;
  USHORT flags = MOUSE_MOVE_RELATIVE;
  LONG lastX = 0;
  LONG lastY = 0;
  UINT result = kMouseRecordSize;
  UINT command = 0;
  UINT bufferSize = 0;
  UINT headerSize = 0;
  HRAWINPUT handle = nullptr;
} rawScript;

// Writes the complete record even when result reports a failure or a short read. The reader
// therefore finds plausible motion in its buffer and can reject it only by the return value or the
// type.
UINT WINAPI scriptedRawInput(HRAWINPUT handle, UINT command, LPVOID data, PUINT size,
                             UINT headerSize) {
  rawScript.handle = handle;
  rawScript.command = command;
  rawScript.bufferSize = *size;
  rawScript.headerSize = headerSize;
  RAWINPUT record = {};
  record.header.dwType = rawScript.type;
  record.header.dwSize = kMouseRecordSize;
  record.data.mouse.usFlags = rawScript.flags;
  record.data.mouse.lLastX = rawScript.lastX;
  record.data.mouse.lLastY = rawScript.lastY;
  // Copies a whole RAWINPUT without looking at *size, so the caller's buffer must be at least that
  // large.
  std::memcpy(data, &record, sizeof record);
  return rawScript.result;
}

// Feeds one WM_INPUT whose record the script supplies.
void feedScripted(MouseInput& mouse, LONG x, LONG y, DWORD type = RIM_TYPEMOUSE,
                  UINT result = kMouseRecordSize, USHORT flags = MOUSE_MOVE_RELATIVE) {
  rawScript.type = type;
  rawScript.flags = flags;
  rawScript.lastX = x;
  rawScript.lastY = y;
  rawScript.result = result;
  // The override lasts for this one message. A test that calls handleMessage itself afterwards
  // reaches the real GetRawInputData.
  ScopedOverride script(sys().GetRawInputData, &scriptedRawInput);
  mouse.handleMessage(WM_INPUT, RIM_INPUT, 0x4242);
}

TEST(RawInput, RecordIsReadIntoAWholeRecordBufferAndFiltered) {
  MouseInput mouse;
  feedScripted(mouse, 5, 0);
  EXPECT_EQ(reinterpret_cast<HRAWINPUT>(0x4242), rawScript.handle);
  EXPECT_EQ(static_cast<UINT>(RID_INPUT), rawScript.command);
  EXPECT_EQ(sizeof(RAWINPUT), rawScript.bufferSize);
  EXPECT_EQ(sizeof(RAWINPUTHEADER), rawScript.headerSize);
  // The values fit a history average with weights 1, 0.2, 0.04 and so on, followed by the mean of
  // the last two results. First record: 5 / 1.25 = 4, then (4 + 0) / 2 = 2. Second: (5 + 1) / 1.25
  // = 4.8, then (4.8 + 4) / 2 = 4.4.
  EXPECT_NEAR(2.0, mouse.deltaX, 1e-5);
  EXPECT_EQ(0.0f, mouse.deltaY);
  feedScripted(mouse, 5, 0);
  EXPECT_NEAR(4.4, mouse.deltaX, 1e-5);

  MouseInput unfiltered;
  unfiltered.filteringEnabled = false;
  feedScripted(unfiltered, -7, 3);
  EXPECT_EQ(-7.0f, unfiltered.deltaX);
  EXPECT_EQ(3.0f, unfiltered.deltaY);
}

TEST(RawInput, FailedReadDoesNotApplyTheEarlierMotionAgain) {
  MouseInput mouse;
  feedScripted(mouse, 5, 0);  // the shared buffer now holds a (5, 0) mouse record
  const float deltaX = mouse.deltaX;
  const float filteredX = mouse.filteredX;

  // A handle the platform does not know: the real read fails.
  const auto bogus = static_cast<LPARAM>(0x13572468);
  RAWINPUT probe = {};
  UINT probeSize = sizeof probe;
  // Makes sure the platform really rejects this handle; otherwise the unchanged fields below would
  // prove nothing about a failed read.
  ASSERT_EQ(static_cast<UINT>(-1), ::GetRawInputData(reinterpret_cast<HRAWINPUT>(bogus), RID_INPUT,
                                                     &probe, &probeSize, sizeof(RAWINPUTHEADER)));
  mouse.handleMessage(WM_INPUT, RIM_INPUT, bogus);
  EXPECT_EQ(deltaX, mouse.deltaX);
  EXPECT_EQ(filteredX, mouse.filteredX);
  EXPECT_EQ(0.0f, mouse.motionHistory[1][0]);
  EXPECT_EQ(1, mouse.smoothingIndex);

  // The next good record continues where the first left off.
  feedScripted(mouse, 5, 0);
  // If the failed read had been applied as another (5, 0), this would be the third equal sample
  // and the same averaging would give about 4.88.
  EXPECT_NEAR(4.4, mouse.deltaX, 1e-5);
}

TEST(RawInput, ShortOrForeignRecordsAreIgnored) {
  struct Case {
    const char* name;
    DWORD type;
    UINT result;
  };
  // The failure value (UINT)-1 is larger than the record size, so a test for "at least a whole
  // record" alone would let it through. The keyboard and HID rows have a good size and must be
  // turned away by type.
  const Case cases[] = {
      {"header only", RIM_TYPEMOUSE, sizeof(RAWINPUTHEADER)},
      {"one byte short", RIM_TYPEMOUSE, kMouseRecordSize - 1},
      {"nothing", RIM_TYPEMOUSE, 0},
      {"failure", RIM_TYPEMOUSE, static_cast<UINT>(-1)},
      {"keyboard", RIM_TYPEKEYBOARD, kMouseRecordSize},
      {"other device", RIM_TYPEHID, kMouseRecordSize},
  };
  for (const Case& c : cases) {
    MouseInput mouse;
    feedScripted(mouse, 3, 4);
    const float deltaX = mouse.deltaX;
    feedScripted(mouse, 50, 60, c.type, c.result);
    EXPECT_EQ(deltaX, mouse.deltaX) << c.name;
    EXPECT_EQ(3.0f, mouse.motionHistory[0][0]) << c.name;
    EXPECT_EQ(1, mouse.smoothingIndex) << c.name;
  }
}

// Step motion is the plain sum of the raw counts, untouched by the filter that is on here: 5 + 4 -
// 2 = 7 and 0 - 3 + 9 = 6. Each snapshot hands the sum over and starts again from zero.
TEST(RawInput, StepMotionSumsTheRecordsReadSinceTheLastSnapshot) {
  MouseInput mouse;
  feedScripted(mouse, 5, 0);
  feedScripted(mouse, 4, -3);
  feedScripted(mouse, -2, 9);
  EXPECT_EQ(0, mouse.motionX);  // handed over by the snapshot only
  mouse.snapshot();
  EXPECT_EQ(7, mouse.motionX);
  EXPECT_EQ(6, mouse.motionY);
  mouse.snapshot();
  EXPECT_EQ(0, mouse.motionX);
  EXPECT_EQ(0, mouse.motionY);
  EXPECT_NE(0.0f, mouse.deltaX);  // the latest sample is kept all the same
}

// A primary screen of 1000 x 500 and a virtual desktop of 3000 x 1000 from (-1000, -200).
int WINAPI scriptedScreens(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return 1000;
    case SM_CYSCREEN:
      return 500;
    case SM_XVIRTUALSCREEN:
      return -1000;
    case SM_YVIRTUALSCREEN:
      return -200;
    case SM_CXVIRTUALSCREEN:
      return 3000;
    case SM_CYVIRTUALSCREEN:
      return 1000;
    default:
      return 0;
  }
}

// Absolute positions run from 0 to 65535 across the screen and are turned into pixels before they
// are subtracted. Going from 65535 to 32768 on the 1000-pixel screen is pixel 999 to pixel 500, so
// the sum drops by 499 to 500.
TEST(RawInput, AbsoluteRecordsMoveByThePixelsBetweenSuccessivePositions) {
  ScopedOverride screens(sys().GetSystemMetrics, &scriptedScreens);
  constexpr USHORT kPrimary = MOUSE_MOVE_ABSOLUTE;
  constexpr USHORT kVirtual = MOUSE_MOVE_ABSOLUTE | MOUSE_VIRTUAL_DESKTOP;
  struct Record {
    LONG x;
    LONG y;
    USHORT flags;
    std::int32_t motionX;  // the step motion summed so far
    std::int32_t motionY;
  };
  // The order of the rows matters, because each expected sum builds on those before it. The last
  // adds 2999 and 999 to 503 and 500. The desktop's negative origin has no effect, since only
  // differences count.
  const Record records[] = {
      {0, 0, kPrimary, 0, 0},              // the first: no motion
      {65535, 65535, kPrimary, 999, 499},  // across the primary screen
      {32768, 65535, kPrimary, 500, 499},
      {3, 1, MOUSE_MOVE_RELATIVE, 503, 500},
      {0, 0, kVirtual, 503, 500},            // after a relative one: afresh
      {65535, 65535, kVirtual, 3502, 1499},  // across the virtual desktop
  };
  MouseInput mouse;
  // With the filter off the deltas equal the last record's motion, so the final checks can tell
  // 2999 for that record from the sum of 3502.
  mouse.filteringEnabled = false;
  for (const Record& r : records) {
    feedScripted(mouse, r.x, r.y, RIM_TYPEMOUSE, kMouseRecordSize, r.flags);
    EXPECT_EQ(r.motionX, TestAccess::unsnappedMotionX(mouse))
        << r.x << "," << r.y << " flags " << r.flags;
    EXPECT_EQ(r.motionY, TestAccess::unsnappedMotionY(mouse))
        << r.x << "," << r.y << " flags " << r.flags;
  }
  mouse.snapshot();
  EXPECT_EQ(3502, mouse.motionX);
  EXPECT_EQ(1499, mouse.motionY);
  EXPECT_EQ(2999.0f, mouse.deltaX);
  EXPECT_EQ(999.0f, mouse.deltaY);
}

// Checks the summed motion, which is kept apart from the filtered deltas: a rejected record that
// leaked in would give 53 and 64 instead of 3 and 4.
TEST(RawInput, RecordsThatAreNotReadAddNoMotion) {
  struct Case {
    const char* name;
    DWORD type;
    UINT result;
  };
  const Case cases[] = {
      {"failure", RIM_TYPEMOUSE, static_cast<UINT>(-1)},
      {"nothing", RIM_TYPEMOUSE, 0},
      {"header only", RIM_TYPEMOUSE, sizeof(RAWINPUTHEADER)},
      {"keyboard", RIM_TYPEKEYBOARD, kMouseRecordSize},
      {"other device", RIM_TYPEHID, kMouseRecordSize},
  };
  for (const Case& c : cases) {
    MouseInput mouse;
    feedScripted(mouse, 3, 4);
    feedScripted(mouse, 50, 60, c.type, c.result);
    mouse.snapshot();
    EXPECT_EQ(3, mouse.motionX) << c.name;
    EXPECT_EQ(4, mouse.motionY) << c.name;
  }

  // A handle the platform does not know: the real read fails, and the record the buffer still
  // holds from the previous message is not counted again.
  MouseInput mouse;
  feedScripted(mouse, 8, 1);
  // Takes the first record out of the sum, so any motion at the next snapshot could only come from
  // the failed read.
  mouse.snapshot();
  mouse.handleMessage(WM_INPUT, RIM_INPUT, static_cast<LPARAM>(0x13572468));
  mouse.snapshot();
  EXPECT_EQ(0, mouse.motionX);
  EXPECT_EQ(0, mouse.motionY);
}

TEST_F(RealWindows, AcquireClearsTheStepMotion) {
  HWND window = createWindow();
  MouseInput mouse;
  feedScripted(mouse, 12, -5);
  mouse.snapshot();
  ASSERT_EQ(12, mouse.motionX);
  feedScripted(mouse, 30, 30);  // not yet snapped when the window is activated

  ASSERT_TRUE(mouse.acquire(window));
  EXPECT_EQ(0, mouse.motionX);
  EXPECT_EQ(0, mouse.motionY);
  // Acquire must drop the waiting sum as well as the motion already handed over. Were the (30, 30)
  // still waiting, this snapshot would give 29 and 32.
  feedScripted(mouse, -1, 2);
  mouse.snapshot();
  EXPECT_EQ(-1, mouse.motionX);
  EXPECT_EQ(2, mouse.motionY);
  mouse.release();
}

TEST(MouseMessages, CursorAndWheelAreTrackedOtherMessagesIgnored) {
  MouseInput mouse;
  // The coordinates are signed 16-bit words: 0xFFFF is -1, as happens on a monitor left of the
  // primary one.
  mouse.handleMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0xFFFF, 7));
  EXPECT_EQ(-1, mouse.cursorX);
  EXPECT_EQ(7, mouse.cursorY);
  mouse.handleMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), MAKELPARAM(100, 100));
  EXPECT_EQ(240, mouse.wheelTotal);
  EXPECT_EQ(-1, mouse.cursorX);  // the wheel's lParam is a screen position, not tracked

  // Other messages with the same parameters change nothing.
  for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEHWHEEL, WM_NCMOUSEMOVE, WM_KEYDOWN, WM_CHAR}) {
    mouse.handleMessage(message, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(3, 4));
  }
  EXPECT_EQ(-1, mouse.cursorX);
  EXPECT_EQ(7, mouse.cursorY);
  EXPECT_EQ(240, mouse.wheelTotal);
  // WM_MOUSEMOVE sets the cursor position only; the deltas come from raw input.
  EXPECT_EQ(0.0f, mouse.deltaX);

  mouse.snapshot();
  // wheelDelta is in notches gathered since the last snapshot: 240 / 120 = 2. The next message
  // carries -120 in an unsigned word and must be read as signed to give -1.
  EXPECT_EQ(2.0f, mouse.wheelDelta);
  mouse.handleMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  mouse.snapshot();
  EXPECT_EQ(-1.0f, mouse.wheelDelta);
  mouse.snapshot();
  EXPECT_EQ(0.0f, mouse.wheelDelta);
}

// Key states the snapshot reads: scripted per virtual key.
SHORT scriptedKeyState(int vk) {
  switch (vk) {
    case VK_LBUTTON:
      return static_cast<SHORT>(0x8000);
    case VK_RBUTTON:
      return 0x0001;  // toggled only
    case VK_MBUTTON:
      // Bit 15 is set along with others, so the expected button value of 1 shows that the bit is
      // reduced to 0 or 1 and not stored as it comes.
      return static_cast<SHORT>(0xFF81);
    default:
      // Any other key reads as held, so a snapshot that asked for the wrong key in place of the
      // right button would report 1 where 0 is expected.
      return static_cast<SHORT>(0x8000);
  }
}

SHORT WINAPI scriptedGetKeyState(int vk) { return scriptedKeyState(vk); }

TEST(MouseButtons, SnapshotReadsBitFifteenOfEachButtonIntoTheOlderBuffer) {
  MouseInput mouse;
  mouse.snapshot();
  // The snapshots alternate between two fixed buffers by swapping pointers. The first fills
  // buttonBuffer2; the second fills buttonBuffer1 and leaves the first one's states as
  // previousButtons.
  EXPECT_EQ(mouse.buttonBuffer2, mouse.currentButtons);
  {
    ScopedOverride keys(sys().GetKeyState, &scriptedGetKeyState);
    mouse.snapshot();
  }
  EXPECT_EQ(mouse.buttonBuffer1, mouse.currentButtons);
  EXPECT_EQ(mouse.buttonBuffer2, mouse.previousButtons);
  EXPECT_EQ(1, mouse.currentButtons[0]);
  EXPECT_EQ(0, mouse.currentButtons[1]);
  EXPECT_EQ(1, mouse.currentButtons[2]);
}

TEST(MouseInstance, OneObjectBehindTheAccessorAndTheReference) {
  EXPECT_EQ(&MouseInput::instance(), &MouseInput::instance());
  EXPECT_EQ(&MouseInput::instance(), &mouse);
  // These are the start values of the program-wide object, so they hold only while no other test
  // in this program changes it; the others use a MouseInput of their own.
  EXPECT_EQ(10, mouse.historySize);
  EXPECT_EQ(0.2f, mouse.weightModifier);
  EXPECT_TRUE(mouse.cursorVisible);
  EXPECT_TRUE(mouse.filteringEnabled);
}

// A shown, focused window: real clicks change the thread's button states. (Injected motion
// produces no WM_INPUT under Wine, so raw records are scripted above.)
class FocusedWindow : public RealWindows {
 protected:
  void SetUp() override {
    window_ = createWindow();
    ::ShowWindow(window_, SW_SHOW);
    ::SetForegroundWindow(window_);
    // Lets the activation messages be handled before a test sends input.
    pumpFor(150);
  }

  static void send(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    // A failed ASSERT here leaves only this helper; the test that called it carries on.
    ASSERT_EQ(1u, ::SendInput(1, &input, sizeof input));
    // GetKeyState follows the messages the thread has taken from its queue, so without pumping the
    // next snapshot would still see the button's old state.
    pumpFor(60);
  }

  HWND window_ = nullptr;
  MouseInput mouse_;
};

TEST_F(FocusedWindow, HeldButtonIsSeenAtEverySnapshotUntilReleased) {
  ASSERT_TRUE(mouse_.acquire(window_));
  // Clicks go to the window under the cursor, so the cursor is moved to the middle of the test
  // window first.
  RECT rect = {};
  ::GetWindowRect(window_, &rect);
  ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  pumpFor(60);

  mouse_.snapshot();
  EXPECT_EQ(0, mouse_.currentButtons[0]);
  send(MOUSEEVENTF_LEFTDOWN);
  mouse_.snapshot();
  EXPECT_EQ(1, mouse_.currentButtons[0]);
  EXPECT_EQ(0, mouse_.previousButtons[0]);
  // No input arrives between these two snapshots. The held button is read again, so it now shows
  // in both the current and the previous states.
  mouse_.snapshot();
  EXPECT_EQ(1, mouse_.currentButtons[0]);
  EXPECT_EQ(1, mouse_.previousButtons[0]);
  send(MOUSEEVENTF_LEFTUP);
  mouse_.snapshot();
  EXPECT_EQ(0, mouse_.currentButtons[0]);

  // Pressed and released between two snapshots: not seen.
  send(MOUSEEVENTF_RIGHTDOWN);
  // The snapshot samples the state at that moment and keeps no record of clicks. By then the
  // release has been pumped too, so the button reads as up.
  send(MOUSEEVENTF_RIGHTUP);
  mouse_.snapshot();
  EXPECT_EQ(0, mouse_.currentButtons[1]);
  EXPECT_EQ(0, mouse_.previousButtons[1]);
}

}  // namespace
}  // namespace velmora
