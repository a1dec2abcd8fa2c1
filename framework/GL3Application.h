// The base class of every program built on the framework: derive from it, override the hooks you
// need, set a few fields, call run() once and return its result from the program entry.
//
//   class MyApp : public velmora::GL3Application {
//     void onUpdate(float step) override { ... }   // game rules, 60 times per simulated second
//     void onRender() override { ... }             // draw with the current OpenGL context
//   };
//   int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
//     MyApp app;
//     app.multisampleRequest = -1;                  // fields: set before run()
//     return app.run();
//   }
//
// One window, one OpenGL 3.0 to 4.2 forward-compatible context (core profile from 3.2 on), one
// thread: the hooks, the frame loop and the window procedure all run on the thread that calls
// run() (only wakeUp may be called from another). Input is read through velmora::keyboard and
// velmora::mouse (input/KeyboardInput.h, input/MouseInput.h), captured afresh before every
// onUpdate.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "GLVersion.h"
#include "WindowPlacement.h"
#include "input/InputEvents.h"
#include "input/MouseInput.h"

namespace velmora {

struct FramePassState;
struct RequestedFormatSearch;

// What the main window's pixel format has, as the driver reports it (see createdPixelFormat).
struct PixelFormatReport {
  // The format's index; 0 before the window has a pixel format.
  std::int32_t index = 0;
  std::int32_t depthBits = 0;
  std::int32_t stencilBits = 0;
  // 0 without multisampling; otherwise the samples the driver gave, which may be more than asked
  // for (Mesa gives 4 for a request of 1 or 2).
  std::int32_t samples = 0;
  // Whether the default framebuffer is sRGB-capable: with glEnable(GL_FRAMEBUFFER_SRGB) writes are
  // encoded as sRGB.
  bool srgb = false;
  // Whether samples and sRGB were read from the driver's pixel-format extension; false when it
  // offers none (then only the depth and stencil sizes are known, and samples and srgb read 0).
  bool attributesRead = false;
  // Whether the format has at least the depth and stencil sizes asked for (or the specified ones)
  // and sRGB when srgbFramebuffer asked for it: false after a fallback to a nearer format.
  bool requestMet = false;
};

class GL3Application {
 public:
  // Sets every field to its default and fills the window-class record; creates nothing.
  // Thread: any. Never fails.
  GL3Application();
  // Releases nothing: run() releases what it acquired.
  virtual ~GL3Application();

  // The hooks, in slot order. Only the framework calls them, on the thread that called run().
  // An exception thrown from a hook ends run() (see run below): that is how a hook reports a
  // failure.

  // Once, after the window (still hidden) and the context exist and the context is current, before
  // the frame loop shows the window: load resources, set the swap interval, read the GL version.
  // argc and argv are the process's parsed command line.
  virtual void onInit(int argc, char** argv);
  // Once per frame while the window is active (or always, with renderWhileInactive), after the
  // frame's update steps and before the buffers are swapped. No interpolation factor: draw the
  // state the last onUpdate left. The default sets the viewport to the client area and clears
  // colour, depth and stencil to (0.3, 0.5, 0.9, 0.0).
  virtual void onRender();
  // Once after the frame loop has ended, while the context still exists and is current: release GL
  // objects here. Also called when start-up or a hook failed (onInit may then not have run, and no
  // context may be current: release only what you made), and a second time when onShutdown itself
  // threw.
  virtual void onShutdown();
  // Zero or more times per frame (at most four), always with stepSeconds = fixedTimeStep (1/60 s),
  // each time right after the mouse and the keyboard snapshots: query keys and buttons here. Not
  // called while the window is inactive (unless renderWhileInactive) or minimised.
  virtual void onUpdate(float stepSeconds);
  // Every message of the main window that the framework does not answer itself; its result is the
  // window procedure's. WM_CHAR, WM_SIZE and WM_ACTIVATE arrive here after the framework has seen
  // them; WM_DESTROY, WM_SYSKEYDOWN, WM_SYSKEYUP and the window-menu key and screen-saver system
  // commands do not (Alt+F4's WM_SYSKEYDOWN goes to DefWindowProcA directly, so the window closes).
  // The default returns DefWindowProcA(...).
  virtual LRESULT onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // With debugContext, every debug message of the context (KHR_debug, OpenGL 4.3): source, type,
  // id, severity as the GLenum values arrive, and the NUL-terminated text, valid during the call
  // only. Output is synchronous, so the message comes inside the GL call that caused it, on the
  // thread that called run(), from before onInit on. Not called when the driver offers no
  // glDebugMessageCallback. An exception thrown here cannot pass the driver: it is held and comes
  // out of the framework's next call that can run the window procedure (at the latest the frame
  // loop's next message pass). The default does nothing.
  virtual void onGLDebugMessage(unsigned source, unsigned type, unsigned id, unsigned severity,
                                const char* message);
  // After the client size changed while the frame loop runs, with the new size (clientWidth and
  // clientHeight already hold it): the user or another program sized the window, it was maximised
  // or restored, full screen was entered or left (once per switch, with the final size), or a DPI
  // change moved it to its suggested rectangle (then also when the size stayed). Never for a
  // minimised window nor with 0 x 0. Called from the window procedure, inside whatever platform
  // call dispatched the message: set the viewport or re-create size-dependent targets here. The
  // default does nothing.
  virtual void onResize(int width, int height);

  // Hooks for integrations and for input that cannot wait for the next update step. The order in
  // which the main window's procedure handles one message:
  //   1. onAnyWindowMessage sees it first, every message once the window is bound (from its
  //      WM_NCCREATE on), WM_DESTROY, the system keys, WM_SETCURSOR and WM_CHAR included. When it
  //      returns true, `result` is the procedure's answer and nothing below happens.
  //   2. The mouse and the keyboard take their state from it (motion, wheel, taps).
  //   3. onKey, onMouseButton, onScroll and onText run for the messages that carry them, as the
  //      messages arrive, before the next update step; onText after lastChar has been set.
  //   4. The framework's own handling, then onWindowMessage, exactly as without these hooks.

  // Every message of the main window, before anything else sees it. Return true when you answered
  // it, with its result in `result`; the default answers nothing.
  virtual bool onAnyWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result);
  // A key went down (again, for event.repeat) or up: WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and
  // WM_SYSKEYUP (Alt, F10 and Alt+key, which the framework still answers itself afterwards, all
  // but Alt+F4: that goes on to DefWindowProcA, which closes the window). event.modifiers holds
  // Shift, Control, Alt and Super, event.locks Caps Lock and Num Lock. A key still reported down
  // when the window loses the activation gets its release then (the platform sends it elsewhere).
  virtual void onKey(const KeyEvent& event);
  // A button went down or up over the client area (or while captured), at (x, y) in client
  // pixels; a double click counts as a press.
  // mouse.buttonModifiers holds the modifiers of the event during the call. While a button is down
  // the window holds the mouse capture, so the release comes here even when the pointer has left
  // the window. A button still down when the window loses the activation is released here then, as
  // are the keys onKey reported down (both before anything else learns of the deactivation), and so
  // is every button down when another window or the platform takes the capture away.
  virtual void onMouseButton(MouseButton button, bool down, std::int32_t x, std::int32_t y);
  // Wheel movement in notches (fractions from fine-grained wheels): y positive forward, x positive
  // to the right (the tilt wheel).
  virtual void onScroll(float x, float y);
  // One character of text as a Unicode code point: surrogate pairs joined, dead keys and AltGr
  // composed by the platform, control characters (Enter, Tab, Backspace) left to onKey. lastChar
  // still holds the character as the ANSI window gets it.
  virtual void onText(char32_t codePoint);
  // Once per rendered frame while the window is active, after the frame's update steps (if any)
  // and before onRender, with the seconds the frame took (frameSeconds()). Input is fresh here:
  // the queue has just been emptied, so the event hooks have run for everything that arrived, and
  // keyboard.frameKeyDown / frameKeyPressed and mouse.frameMotionX / frameMotionY describe this
  // frame. For work that should follow input faster than the 1/60 s steps (a mouse-look camera).
  virtual void onFrame(float seconds);

  // Window events, each as its message arrives (from the window procedure, before the next update
  // step); the defaults do nothing, except onCloseRequest's.

  // The main window got (true) or lost (false) the keyboard focus: WM_SETFOCUS, WM_KILLFOCUS.
  virtual void onFocus(bool focused);
  // The window was minimised (true) or came back from it (false).
  virtual void onMinimize(bool minimized);
  // The window was maximised (true) or restored from it (false); minimising a maximised window
  // keeps it maximised (minimised and restored, only onMinimize comes).
  virtual void onMaximize(bool maximized);
  // The client area's top-left corner moved to (x, y) in screen pixels, while the frame loop runs;
  // not while minimised.
  virtual void onMove(int x, int y);
  // A WM_CLOSE from the user (the close box, Alt+F4) or another program: return false to keep the
  // window open. A close the application asked for with requestClose is not asked about. The
  // default returns true.
  virtual bool onCloseRequest();
  // The pointer moved to (x, y) in client pixels: over the client, and outside it while a button
  // holds the capture.
  virtual void onMouseMove(int x, int y);
  // The pointer entered (true) or left (false) the client area.
  virtual void onMouseEnter(bool entered);
  // With acceptDroppedFiles: files were dropped on the window, `count` UTF-8 paths (valid during
  // the call only) and the drop point (x, y) in client pixels.
  virtual void onDrop(int count, const char* const* paths, int x, int y);

  // The framework's log: a choice it made in place of what was asked for (a pixel format without
  // the samples, sizes or sRGB requested, a lower rung of the version ladder, the plain context for
  // a compatibility one, a refused swap interval, no raw mouse input, ...) and a platform call that
  // failed without ending start-up. `level` is frameworkInformation (0) or frameworkWarning (1);
  // `text` is one line of plain English without a line break, valid during the call only. Called
  // on the thread that called run(), also during start-up before onInit (from window creation on);
  // an exception thrown here is handled as the other hooks' are. The normal path reports nothing.
  // The default writes "velmora information: TEXT" or "velmora warning: TEXT" and a line break
  // with OutputDebugStringA.
  virtual void onFrameworkMessage(int level, const char* text);
  static constexpr int frameworkInformation = 0;
  static constexpr int frameworkWarning = 1;

  // The whole life of the program; call it once. Creates the window and the context, calls
  // onInit, runs the frame loop until the window is destroyed, calls onShutdown, releases the
  // context, the device context and the window class, and returns the process exit code:
  //   exitCode   after a normal end: it travels with the quit message posted when the window is
  //              destroyed (a quit message the application posts itself gives its own value);
  //   1          after a std::exception escaped start-up or a hook: it is shown in a modal message
  //              box "GL3Application Unhandled Exception" with what() as text, after onShutdown;
  //   1          also when the window could not be created (no hook runs, no box is shown), so
  //              that whoever started the program learns that it could not open its window.
  // Any other exception type runs onShutdown and then leaves run() unchanged, releasing nothing.
  // An exception a window procedure still holds when run() ends (one thrown while the box was up)
  // is dropped with it, on every way out.
  // Thread: the one that is to own the window. Failure: 1, as above; it never throws a
  // std::exception.
  int run();

  // For applications, while run() runs (from onInit on, with the context current).

  // Seconds the latest frame took: the real interval between the frame loop's timer readings for
  // this frame and the one before (for the first frame: since the loop started), unsmoothed, so
  // the first frame after the window was inactive includes the pause. The same value in every
  // onUpdate and the onRender of one frame; 0 before the first frame. Animate with onUpdate's fixed
  // step; this one is for showing frame times and timing work.
  // Thread: run()'s only. Never fails.
  float frameSeconds() const;
  // Seconds from the start of the frame loop to this frame's timer reading, in double precision,
  // inactive time included. The same value in every onUpdate and the onRender of one frame; 0
  // before the first frame (in onInit). Neither call reads the counter: both come from the reading
  // the loop takes for the fixed steps.
  // Thread: run()'s only. Never fails.
  double elapsedSeconds() const;
  // Sets the current context's swap interval: 1 makes every SwapBuffers wait for the vertical
  // retrace, 0 presents at once, -1 asks for adaptive vertical sync (a late frame is presented at
  // once), only where the driver lists WGL_EXT_swap_control_tear (else false, nothing called).
  // Returns the driver's answer, or false, with nothing called or reported, when the driver offers
  // no wglSwapIntervalEXT (where wglSwapIntervalEXT itself would report a failed check).
  // Thread: run()'s only, with the context current. Failure: false, the interval unchanged.
  bool setSwapInterval(int interval);
  // Sets the main window's caption; windowTitle is neither changed nor read again. Returns whether
  // the platform took it. An exception that onWindowMessage throws while the caption message is
  // handled comes out of this call.
  // Thread: run()'s only. Failure: false (also before the window exists), the caption unchanged.
  bool setWindowTitle(const char* title);
  // Shows a modal message box owned by the main window (by none before the window exists) and
  // returns the button that dismissed it (IDOK, IDCANCEL, ...), or 0 when the box could not be
  // shown. `type` takes MessageBoxA's MB_* flags. The box's modal loop dispatches the main window's
  // messages: an exception that a hook throws meanwhile comes out of this call.
  // Thread: run()'s only. Failure: 0, no box shown.
  int showMessageBox(const char* text, const char* caption, UINT type);
  // Ends the program with `code`: stores it in exitCode and posts WM_CLOSE to the main window. The
  // current frame is still rendered and presented; the window closes during the next pass of the
  // frame loop (onWindowMessage sees WM_CLOSE, whose default destroys the window) and run() returns
  // `code`. Before the window exists only exitCode is set.
  // Thread: run()'s only. Never fails; a refused post is not reported.
  void requestClose(int code);
  // The main window's pixel format as the driver reports it: depth, stencil, samples and sRGB read
  // back from the format chosen, so a request the driver rounded up or could not meet shows here.
  // Valid once context creation has set the format (from onInit on); call it with the context
  // current, which the driver's attribute query needs. Before the format is set: index 0.
  // Thread: run()'s only. Failure: index 0 without a format; unreadable attributes read 0.
  PixelFormatReport createdPixelFormat() const;
  // The current context's version string, glGetString(GL_VERSION): the major number, a point and
  // the minor number, then whatever the driver adds ("4.5.0 NVIDIA 551.23"); null when no context
  // is current. The driver owns the text. Call it with the context current (from onInit on).
  // Thread: run()'s only. Failure: null.
  const char* glVersionString() const;
  // The DPI of the main window's monitor divided by 96 (1.5 at 144 DPI, 2 at 192): the factor to
  // size text and UI by. It follows WM_DPICHANGED, read from the window's DPI as the platform
  // reports it (a posted WM_DPICHANGED is ignored). A process that is not DPI-aware (no
  // per-monitor awareness in its manifest: see the README) always reads 1, since the system
  // scales its window instead. 1 before the window exists.
  // Thread: run()'s only. Never fails: 1 until the window's scale is known.
  float contentScale() const;
  // In wait mode, runs one more frame even when no message arrives; without it a no-op. Call it
  // from a hook (onUpdate, onRender, onResize, onWindowMessage) when the picture must change;
  // from another thread call wakeUp instead. Harmless before and after run().
  // Thread: run()'s only. Never fails.
  void requestRedraw();
  // Ends a wait of the frame loop from any thread by posting an empty message (WM_NULL) to the
  // main window; the loop then runs a frame. Does nothing before the frame loop starts or after it
  // ended.
  // Thread: any. Never fails; a refused post is not reported.
  void wakeUp();

  // Window control, while run() runs (from onInit on). Each is a no-op (false, or {0, 0}) before
  // the window exists.

  // Sets the client area's size, kept inside minimumClientWidth/Height and
  // maximumClientWidth/Height, the window's top-left corner staying where it is. False for a side
  // below 1, in full screen, or when the platform refuses. onResize reports the new size.
  // Thread: run()'s only. Failure: false, the size unchanged.
  bool setClientSize(int width, int height);
  // Moves the client area's top-left corner to (x, y) in screen pixels. False in full screen or
  // when the platform refuses.
  // Thread: run()'s only. Failure: false, the window where it was.
  bool setClientPosition(int x, int y);
  // The client area's top-left corner in screen pixels.
  // Thread: run()'s only. Failure: {0, 0}.
  POINT clientPosition() const;
  // Minimise, maximise (a fixed frame too) and restore from either; maximizeWindow does nothing in
  // full screen.
  // Thread: run()'s only. No result: a refused change leaves the window as it was.
  void minimizeWindow();
  void maximizeWindow();
  void restoreWindow();
  // Thread: run()'s only. Failure: false (also before the window exists).
  bool isMinimized() const;
  bool isMaximized() const;
  // Brings the window to the front and activates it where the platform allows (a program in the
  // background may only flash its taskbar button).
  // Thread: run()'s only. No result: a refused activation leaves the window where it was.
  void focusWindow();
  // Flashes the taskbar button until the window is activated; nothing when it is active.
  // Thread: run()'s only. No result: a refused flash is not reported.
  void requestAttention();
  // Sets the window's icon (caption and taskbar) from 32-bit RGBA rows, top row first, alpha 0
  // transparent; null puts the window class's icon back. False, with the icon kept, for a side
  // below 1 or above 256 or a platform refusal. The icon is destroyed when run() ends.
  // Thread: run()'s only. Failure: false, as above.
  bool setWindowIcon(int width, int height, const std::uint8_t* rgba);

  // The steps of run(), public so that tools can drive them one by one. Applications call only
  // toggleFullScreen. All on run()'s thread. Failure: createMainWindow answers false,
  // createGLContext throws std::runtime_error with one of the start-up failure texts; the others
  // have no result and report nothing.
  bool createMainWindow();
  // The main window's procedure: binds the object from the first WM_NCCREATE, the one that
  // CreateWindowExA sends; a WM_NCCREATE sent to the live window by any program later binds
  // nothing.
  static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  int runFrameLoop();
  // Switches between the framed window and a borderless topmost popup covering the primary screen
  // (the display mode is kept); clientWidth and clientHeight follow. Call it from onUpdate or
  // onWindowMessage. Losing activation in full screen minimises the window, still in full screen.
  // Thread: run()'s only, after the window exists. No result: a refused platform call is not
  // reported.
  void toggleFullScreen();
  void createGLContext();
  void destroyGLContext();

  // Fields, in declaration order. Set before run(): windowTitle, multisampleRequest,
  // startFullScreen, requestedGLVersion, exitCode, minimumGLVersion, debugContext, depthBits,
  // stencilBits, srgbFramebuffer, robustContext, noErrorContext, resizable, minimumClientWidth,
  // minimumClientHeight, initialClientWidth, initialClientHeight, initialClientX, initialClientY,
  // maximumClientWidth, maximumClientHeight, compatibilityContext, acceptDroppedFiles. Set at any
  // time: waitForEvents, renderWhileInactive, stepsFollowRealTime, waitTimeoutSeconds.
  // Read at any time: window, deviceContext, renderContext, clientWidth, clientHeight,
  // isFullScreen, isActive, createdGLVersion. The rest is the framework's own bookkeeping.
  // Thread: run()'s only, every field. Setting one never fails: a value out of range takes the
  // fallback its comment gives.

  // Caption of the main window, read when the window is created; not owned. Default "".
  const char* windowTitle = "";
  // The main window, from its creation on; still set after it was destroyed.
  HWND window = nullptr;
  // The program's own module (GetModuleHandleA(NULL)), used for the window class.
  HINSTANCE moduleHandle = nullptr;
  // The main window's device context and the OpenGL context, from context creation to release.
  HDC deviceContext = nullptr;
  HGLRC renderContext = nullptr;
  // Client-area size in pixels, kept up to date from WM_SIZE (0 x 0 while minimised); the default
  // render hook's viewport.
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
  // What run() returns after a normal end: the value is posted with the quit message when the
  // window is destroyed, so set it before closing the window. Default 0.
  std::int32_t exitCode = 0;
  // 0: no multisampling (default); -1: the best mode the driver offers (coverage sampling when
  // offered, else the most MSAA samples of 16, 8, 4, 2, 1); N > 0: a mode with N samples. A request
  // the driver cannot meet falls back to a plain pixel format without multisampling.
  std::int32_t multisampleRequest = 0;
  // Styles and outer rectangle saved on entering full screen, restored on leaving it.
  LONG savedExStyle = 0;
  LONG savedStyle = 0;
  // Elapsed time not yet consumed by update steps, 0 to fixedTimeStep seconds.
  float timeAccumulator = 0.0f;
  // True while in full screen.
  bool isFullScreen = false;
  // True while the main window is the active window (the platform's foreground window, whatever a
  // WM_ACTIVATE from another program says); the frame loop updates and renders only then and
  // otherwise sleeps until the next message. A minimised window may stay active: the loop sleeps
  // while it is minimised too.
  bool isActive = false;
  // True: switch to full screen before the window is first shown. Default false.
  bool startFullScreen = false;
  RECT savedWindowRect = {};
  // The main window class ("GL3ApplicationWindowClass"), registered by run() and unregistered
  // when it ends.
  WNDCLASSEXA windowClass = {};
  // The newest OpenGL version to try, as an index 0..6 for 3.0, 3.1, 3.2, 3.3, 4.0, 4.1, 4.2 (name
  // it with glVersion(major, minor) from GLVersion.h); the framework tries downwards from there to
  // 3.0 and takes the first the driver makes. 0x10000 (default) means 4.2 and reads 6 after context
  // creation; a value above 6 starts at 4.2; a negative value tries nothing, so start-up fails.
  std::int32_t requestedGLVersion = 0x10000;
  // The index of the version the context was created with (0..6), or 0x10000 while there is none.
  // The driver may hand out a newer version than asked for: glGetString(GL_VERSION) tells.
  std::int32_t createdGLVersion = 0x10000;
  // The oldest version the application accepts, as a version index 0..6 like requestedGLVersion
  // (glVersion(major, minor)).
  // When the ladder's context comes from a lower index, start-up fails with "Required OpenGL
  // version is not supported.". Default 0 (3.0): whatever the ladder gives.
  std::int32_t minimumGLVersion = 0;
  // True: every version of the ladder is asked for as a debug context (the debug flag beside
  // forward-compatible), whose driver may check calls more closely and report through the debug
  // output of OpenGL 4.3 and KHR_debug; its messages reach onGLDebugMessage. Default false.
  bool debugContext = false;
  // Depth and stencil bits the main window's pixel format must have at least. -1 (default): the
  // specified sizes, 16 and 0 for the plain format, 24 and 8 for a multisampled one. Any other
  // value, or srgbFramebuffer, makes the framework search through the driver's pixel-format
  // extension (both with and without multisampleRequest); a request the driver cannot meet falls
  // back to the nearest format it offers (smaller sizes, sRGB kept longest, multisampling tried
  // before the plain format at each step), never to a failed start: createdPixelFormat() tells
  // what came.
  std::int32_t depthBits = -1;
  std::int32_t stencilBits = -1;
  // True: an sRGB-capable default framebuffer (WGL_ARB_framebuffer_sRGB or
  // WGL_EXT_framebuffer_sRGB); enable GL_FRAMEBUFFER_SRGB to have writes encoded. A driver that
  // offers neither gives the plain format, and createdPixelFormat().srgb reads false. Default
  // false.
  bool srgbFramebuffer = false;
  // True: a robust-access context (robust buffer access; WGL_ARB_create_context_robustness), asked
  // for only where the driver lists the extension; a rung the driver refuses with it is asked for
  // again without. glGetIntegerv(GL_CONTEXT_FLAGS) tells what came. Default false.
  bool robustContext = false;
  // True: a context without error checking (WGL_ARB_create_context_no_error), where the driver
  // lists the extension and neither debugContext nor a granted robustContext is asked for (a
  // no-error context can be neither); refused rungs are asked for again without. Default false.
  bool noErrorContext = false;
  // True: the main window has a sizing frame and a maximise box from its creation on, so the user
  // (and any program) can resize and maximise it; onResize reports each new size. Full screen and
  // back keeps the style and restores the exact client size. Default false: the fixed frame.
  bool resizable = false;
  // The smallest client size, in pixels, the user can size the window to (WM_GETMINMAXINFO), read
  // whenever the system asks. 0 or less: no limit (default 0).
  std::int32_t minimumClientWidth = 0;
  std::int32_t minimumClientHeight = 0;
  // True: while active, the frame loop sleeps until a message arrives for the thread (input, a
  // resize, wakeUp's empty message) or requestRedraw was called, then runs one frame: a tool that
  // is idle uses no processor time. The platform's own upkeep (its system timers, such as the one
  // that tracks the pointer for a leave notice, and WM_NCHITTEST) wakes no frame. Every such frame
  // runs at least one onUpdate, so that the input that woke it is seen in that frame. The frame
  // timer's rules stay: after a wait the real interval enters the 50-frame mean unless it is 1 s or
  // more away from it (then the frame gets the previous mean), so a frame after a wait takes one to
  // four fixed steps (at most 1/15 s), never the whole wait, and the mean stays stretched for up to
  // 50 frames; frameSeconds() gives the real interval, wait included. Animate by frameSeconds() or
  // elapsedSeconds() in this mode, or set stepsFollowRealTime. Default false: frames run back to
  // back while active.
  bool waitForEvents = false;
  // True: the loop keeps updating and rendering while another window is active (a viewer on a
  // second screen), with input snapshots as usual; a minimised window still sleeps. Default false.
  bool renderWhileInactive = false;
  // True: the fixed steps consume the real interval of each frame (frameSeconds()) instead of the
  // frame timer's 50-frame mean, so that update steps stay on the 1/60 s grid of real time; still
  // at most four steps a frame. Default false: the mean.
  bool stepsFollowRealTime = false;

  // The first client size in pixels; 0 or less in either (default 0): half the screen. Kept inside
  // the minimum and maximum client sizes. Set before run().
  std::int32_t initialClientWidth = 0;
  std::int32_t initialClientHeight = 0;
  // The first position of the client area's top-left corner in screen pixels; kCentred (default):
  // centred on the screen in that direction. Set before run().
  std::int32_t initialClientX = kCentred;
  std::int32_t initialClientY = kCentred;
  // The largest client size, in pixels, the user can size or maximise the window to
  // (WM_GETMINMAXINFO), read whenever the system asks. 0 or less: no limit (default 0).
  std::int32_t maximumClientWidth = 0;
  std::int32_t maximumClientHeight = 0;
  // True: the context is a compatibility-profile one, every rung of the ladder asked for without
  // the forward-compatible flag, so the fixed-function calls work. Where the driver makes no rung
  // (or has no WGL_ARB_create_context), the plain context from wglCreateContext is kept when
  // minimumGLVersion is 0 (or less): createdGLVersion then reads 0x10000, glVersionString tells
  // the version. debugContext, robustContext and noErrorContext still apply to the rungs. Set
  // before run(). Default false.
  bool compatibilityContext = false;
  // True: files dropped on the window reach onDrop. Set before run(). Default false.
  bool acceptDroppedFiles = false;
  // In wait mode, the longest the loop waits, in seconds, before it runs a frame anyway (rounded up
  // to milliseconds). 0 or less (default 0): no limit. Set at any time.
  double waitTimeoutSeconds = 0.0;

 private:
  // Tests reach the framework's own steps and bookkeeping through this one class.
  friend class TestAccess;

  // Once per frame: a Shift the key messages hold down that the platform has up loses its hold
  // and gets its release event (the platform may send the key-up of only one of two Shifts).
  void reconcileShiftKeys();
  // The main window's messages that take more than a line or three, one function each, called
  // from that message's case of handleMessage. A key message: the keyboard's share, then onKey; a
  // button message: the mouse's share, the capture, then onMouseButton; WM_CHAR: lastChar, then
  // onText; WM_ACTIVATE: the activation the platform's foreground window decides; WM_DESTROY: the
  // window's end (the mouse's share first).
  void handleKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void handleButtonMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void handleCharMessage(WPARAM wParam);
  void handleActivateMessage(WPARAM wParam);
  void handleDestroyMessage();
  // Text as Unicode for the ANSI main window, whose class and procedure stay ANSI so that WM_CHAR
  // reaches it (lastChar, onWindowMessage) in the code page as before. After the frame loop has
  // dispatched a key message of the main window, dispatchCharactersAsUnicode takes the characters
  // it produced (WM_CHAR and WM_DEADCHAR) with the wide-character calls and dispatches each, so
  // that their UTF-16 units are known while the procedure handles them. textCodePointOf, for
  // WM_CHAR: true with the code point the character completes, when it completes one that is
  // text; a character dispatched so yields its UTF-16 unit (a code page that makes two bytes of it
  // gives two WM_CHAR, of which the first carries it), one that arrived otherwise (sent, posted,
  // pumped by a modal loop) is converted from the code page.
  void dispatchCharactersAsUnicode();
  bool textCodePointOf(WPARAM ansiCharacter, char32_t& codePoint);
  // Whether a key message is AltGr's fake left Control, or its release, which onKey never sees.
  bool hidesAltGrControl(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes isActive true or false; a call that changes it acquires the mouse and takes the
  // keyboard's state afresh (so a key held through the activation is no press), or minimises a
  // full-screen window and releases the mouse. handleMessage calls it for WM_ACTIVATE as the
  // platform's foreground window decides; the frame loop asks the platform again once the queue
  // is empty after one (confirmActivation), since the platform may switch only after the message,
  // and keeps asking while the platform has no answer.
  void changeActivation(bool active);
  void confirmActivation();
  // In full screen: covers the screen's new size and moves the saved window rectangle inside it,
  // so that leaving full screen puts the window on the screen. handleMessage calls it for
  // WM_DISPLAYCHANGE.
  void followDisplayChange();
  // Further handlers of handleMessage's cases, the window-control events among them.
  void handleFocusMessage(bool focused);
  void handleSizeMessage(WPARAM wParam, LPARAM lParam);
  void handleGetMinMaxInfo(LPARAM minMaxInfo);
  void handleMoveMessage(LPARAM lParam);
  bool handleCloseMessage();
  void handleMouseMoveMessage(LPARAM lParam);
  void handleMouseLeaveMessage();
  void handleDropFilesMessage(WPARAM drop);
  bool handleSetCursorMessage(LPARAM lParam);
  void applyMaximumClientSize(LPARAM minMaxInfo);
  // The frame the window's current style adds to its client area, outer minus client.
  SIZE currentFrameSize() const;
  // Destroys the icon setWindowIcon made; run() calls it once the window is gone.
  void releaseWindowIcon();
  // The frame loop's sleep: until the next message, or in wait mode at most waitTimeoutSeconds.
  void waitForNextMessage(const FramePassState& pass);
  // Reports the client size to onResize when it changed since the last report (or always, with
  // `force`), once the frame loop runs and no full-screen switch holds the reports.
  void reportClientSize(bool force);
  // Runs WM_GETMINMAXINFO's and WM_DPICHANGED's share of the message handler.
  void applyMinimumClientSize(LPARAM minMaxInfo);
  void applyDpiChange(WPARAM wParam, LPARAM suggested);
  // Delivers the release of every key and button the event hooks reported down, and lets the
  // capture go: the window is no longer active.
  void releaseReportedInput();
  // Delivers the release of every button onMouseButton reported down, at the latest button
  // event's place; returns whether there was any.
  bool releaseReportedButtons();
  // toggleFullScreen's switch itself, and the client size put back on leaving full screen.
  void switchFullScreen();
  void restoreSavedClientSize();
  // Formats one line (printf's rules, into a buffer of its own: nothing is allocated) and hands it
  // to onFrameworkMessage.
  void reportFrameworkMessage(int level, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  // The fallbacks of pixel-format and context creation, reported once their steps have run.
  void reportPixelFormatFallbacks(const RequestedFormatSearch& search, bool searchFound);
  void reportContextFallbacks(std::int32_t versionAsked, bool ladderOffered, bool plainContextKept,
                              bool madeWithoutExtras);

  // The frame clock: counter readings at the start of the frame loop and at the latest frame, and
  // what frameSeconds and elapsedSeconds answer.
  struct FrameClock {
    std::int64_t startCount = 0;
    std::int64_t latestCount = 0;
    float latestFrameSeconds = 0.0f;
    double latestElapsedSeconds = 0.0;
  } frameClock;
  // The pixel format context creation set on the main window; 0 before.
  std::int32_t chosenPixelFormat = 0;
  // Resize reports: the size onResize saw last, and whether reports go out (from the frame loop's
  // start to its end, outside full-screen switches).
  struct ResizeReports {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool on = false;
    bool held = false;
  } resizeReports;
  // Set by every message the window procedure sees; the loop clears it before it drains the queue.
  bool messageSeen = false;
  std::atomic<bool> redrawRequested{false};
  // The window wakeUp posts to: set while the frame loop runs, so another thread never posts to a
  // window that is not there yet or was destroyed.
  std::atomic<HWND> wakeTarget{nullptr};
  // Full screen: the client size when it was entered (0 x 0 for a minimised window: then the saved
  // rectangle alone is restored).
  struct FullScreenEntry {
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
  } fullScreenEntry;
  // Activation: toConfirm is set by a WM_ACTIVATE and cleared when the frame loop has asked the
  // platform again and had an answer; while it has none, the loop's waits end after
  // foregroundWaitMilliseconds (0: none yet).
  struct ActivationCheck {
    bool toConfirm = false;
    std::uint32_t foregroundWaitMilliseconds = 0;
  } activationCheck;
  // The window's size and place: its content scale (what contentScale() answers); whether a
  // WM_SIZE came since the frame loop last asked whether the window is minimised, and the answer.
  struct SizeAndPlace {
    float contentScale = 1.0f;
    bool sizeMessageSinceAnswer = false;
    bool minimisedWhenAsked = false;
  } sizeAndPlace;
  // The buttons onMouseButton reported down and not up (one bit per MouseButton), and where the
  // latest button event was.
  static constexpr std::uint8_t kReportedButtonCount = 5;
  std::uint8_t reportedButtons = 0;
  std::int32_t reportedButtonX = 0;
  std::int32_t reportedButtonY = 0;
  // A fake left Control ahead of AltGr went unreported: its release goes unreported too.
  bool altGrControlHidden = false;
  // The queued message the frame loop is dispatching, null outside DispatchMessageA: tells a
  // posted message from one sent within the thread.
  const MSG* postedInDispatch = nullptr;

  // The states onMinimize and onMaximize reported last.
  struct WindowStates {
    bool minimized = false;
    bool maximized = false;
  } windowStates;
  // Whether the pointer is over the client area (a leave is being tracked), as onMouseEnter told.
  struct PointerTracking {
    bool inside = false;
  } pointerTracking;
  // A close that requestClose posted: let through without asking onCloseRequest.
  struct CloseRequests {
    bool applicationAsked = false;
  } closeRequests;
  // The icon setWindowIcon made, null while the class icon shows.
  struct WindowIcon {
    HICON icon = nullptr;
  } windowIcon;
  // A wait of wait mode ended by waitTimeoutSeconds: the next pass runs a frame.
  struct WaitTimeout {
    bool expired = false;
  } waitTimeout;
  // Text: the UTF-16 unit of the WM_CHAR that dispatchCharactersAsUnicode is dispatching (while
  // `dispatching`; `taken` once the procedure used it), and a high surrogate waiting for its
  // partner (0: none).
  struct TextInput {
    bool dispatching = false;
    bool taken = false;
    std::uint32_t unit = 0;
    std::uint32_t pendingHigh = 0;
  } textInput;
};

}  // namespace velmora
