// The main window's pixel format and its rendering context: created before the application's
// initialisation, released at shutdown or after a failed start.
#include <stdexcept>

#include "GL3Application.h"
#include "gl/GLDebugOutput.h"
#include "platform/PlatformCalls.h"
#include "wgl/ContextVersionLogic.h"
#include "wgl/ExtensionRegistry.h"
#include "wgl/PixelFormatLogic.h"
#include "wgl/PixelFormatSelection.h"
#include "wgl/WGL_ARB_create_context.h"
#include "wgl/WGL_ARB_multisample.h"
#include "wgl/WGL_ARB_pixel_format.h"

namespace velmora {

namespace {

// OpenGL major.minor of a ladder index (0..6), for the log's texts.
int ladderMajor(std::int32_t index) { return index < 4 ? 3 : 4; }
int ladderMinor(std::int32_t index) { return index < 4 ? index : index - 4; }

// Tests the search's flags in turn and names the first that is false. The last text therefore
// means that the hidden window was ready and the extension listed.
const char* whySearchFoundNothing(const RequestedFormatSearch& search) {
  if (!search.hiddenWindowReady) {
    return "the DummyGLWindow could not be created";
  }
  if (!search.pixelFormatListed) {
    return "WGL_ARB_pixel_format is not listed";
  }
  return "wglChoosePixelFormatARB found none";
}

}  // namespace

// Works in a fixed order: device context, pixel format, rendering context, minimum version, making
// it current, debug output. Each failure throws std::runtime_error and leaves deviceContext and
// renderContext as far as they got, for destroyGLContext() to release. Settings that could not be
// met but do not stop the start are reported as framework messages instead.
void GL3Application::createGLContext() {
  deviceContext = sys().GetDC(window);
  if (deviceContext == nullptr) {
    throw std::runtime_error("GetDC() failed.");
  }

  PIXELFORMATDESCRIPTOR descriptor = {};
  descriptor.nSize = sizeof descriptor;
  descriptor.nVersion = 1;
  descriptor.dwFlags = mainPixelFormatBaseFlags;
  descriptor.iPixelType = PFD_TYPE_RGBA;
  descriptor.cColorBits = 24;
  descriptor.cDepthBits = 16;
  descriptor.iLayerType = PFD_MAIN_PLANE;

  OSVERSIONINFOA version = {};
  // GetVersionExA reads this size to tell which structure it was given and fails without it.
  version.dwOSVersionInfoSize = sizeof version;
  if (!sys().GetVersionExA(&version)) {
    throw std::runtime_error("GetVersionEx() failed.");
  }
  descriptor.dwFlags = mainPixelFormatFlags(version.dwMajorVersion);

  const FramebufferRequest framebuffer{depthBits, stencilBits, srgbFramebuffer};
  // Zero stands for "nothing found" throughout, since valid pixel-format indices start at 1.
  int format = 0;
  RequestedFormatSearch requested;
  const bool specifiedFramebuffer = isSpecifiedFramebuffer(framebuffer);
  if (!specifiedFramebuffer) {
    // The legacy descriptor cannot demand sizes or sRGB: the extension's search can, and the
    // descriptor asks for the same sizes should the search find nothing.
    const FramebufferSizes sizes = resolvedSizes(framebuffer, false);
    // The descriptor's fields are single bytes: without the limit a size of 256 would wrap to 0
    // and ask for no depth at all, while 24 passes unchanged.
    descriptor.cDepthBits = static_cast<BYTE>(sizes.depthBits > 255 ? 255 : sizes.depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(sizes.stencilBits > 255 ? 255 : sizes.stencilBits);
    chooseRequestedPixelFormat(multisampleRequest, framebuffer, &format, &requested);
  } else if (multisampleRequest == 0) {
    format = sys().ChoosePixelFormat(deviceContext, &descriptor);
  } else if (multisampleRequest == -1) {
    chooseBestMultisampleFormat(&format);
  } else {
    chooseMultisampleFormat(multisampleRequest, &format);
  }
  // A multisample index comes from the hidden DummyGLWindow; pixel-format indices belong to the
  // display device, not to one window, so it applies here unchanged.
  const bool searchFound = format != 0;
  // Catches a search that found nothing; searchFound was taken before this, so the reports can
  // still tell a hit from this fallback. Should ChoosePixelFormat fail as well, format stays 0,
  // SetPixelFormat refuses it and start-up ends in the exception below.
  if (format == 0) {
    format = sys().ChoosePixelFormat(deviceContext, &descriptor);
  }
  // A window's pixel format can be set only once, so every search and fallback has to be finished
  // by now. The index decides the format; the descriptor passed along does not change it.
  if (!sys().SetPixelFormat(deviceContext, format, &descriptor)) {
    throw std::runtime_error("SetPixelFormat() failed.");
  }
  // Stored only after the format was really set, because createdPixelFormat() reads 0 as "no
  // format yet".
  chosenPixelFormat = format;
  // With the default framebuffer only multisampling can have been missed, so the check stays here;
  // -1 asks for the best mode and a positive number for that many samples. A request of 0 made no
  // search and reports nothing.
  if (specifiedFramebuffer) {
    if (multisampleRequest != 0 && !searchFound) {
      if (multisampleRequest == -1) {
        reportFrameworkMessage(frameworkWarning,
                               "no multisampled pixel format for the best mode: format %d of "
                               "ChoosePixelFormat, without multisampling, taken",
                               format);
      } else {
        reportFrameworkMessage(frameworkWarning,
                               "no multisampled pixel format for %d samples: format %d of "
                               "ChoosePixelFormat, without multisampling, taken",
                               static_cast<int>(multisampleRequest), format);
      }
    }
  } else {
    reportPixelFormatFallbacks(requested, searchFound);
  }

  // A missing extension ends the start at once unless a compatibility context is wanted, which may
  // still be had from wglCreateContext further down.
  const bool ladderOffered = hasExtension("WGL_ARB_create_context");
  if (!ladderOffered && !compatibilityContext) {
    throw std::runtime_error("Required extension WGL_ARB_create_context is not supported.");
  }

  // Asked of the registry only when wanted, so the default sequence has no extra query.
  const ContextExtras extras = contextExtras(
      debugContext, robustContext,
      robustContext && hasExtension("WGL_ARB_create_context_robustness"), noErrorContext,
      noErrorContext && hasExtension("WGL_ARB_create_context_no_error"));
  // What each rung is asked for a second time with, should the driver refuse the full extras.
  const ContextExtras fallbackExtras = withoutOptionalExtras(extras);
  // Kept because the next line overwrites requestedGLVersion, while reportContextFallbacks() needs
  // the application's own value to tell a named version from the default and to notice one beyond
  // the ladder.
  const std::int32_t versionAsked = requestedGLVersion;
  requestedGLVersion = resolvedRequestedVersion(requestedGLVersion);
  // Without the extension a compatibility request has no rung to try.
  const std::int32_t ladderRequest = ladderOffered ? requestedGLVersion : -1;
  // Whether the rung tried last was made only when asked again without the optional extras.
  bool madeWithoutExtras = false;
  // The lambda makes one attempt per rung and returns null for a refusal. It clears
  // madeWithoutExtras on entry, so a refused higher rung leaves no trace in the flag. Without
  // extras the rung's own attribute list is passed on unchanged; extendedList lives only for one
  // call of the lambda, so its contents must be used up before it returns.
  createdGLVersion = walkContextLadder<HGLRC>(
      ladderRequest, nullptr, &renderContext,
      [&](std::int32_t, const std::int32_t* attribList) {
        madeWithoutExtras = false;
        std::int32_t extendedList[extendedContextAttribListCapacity];
        const ContextExtras none;
        HGLRC created = createContextWithAttribs(
            deviceContext, sameExtras(extras, none)
                               ? attribList
                               : withContextExtras(attribList, extras, extendedList));
        // A driver that lists an extension may still refuse it for a version: ask once more
        // without what only some drivers make.
        if (created == nullptr && !sameExtras(extras, fallbackExtras)) {
          // Skipped when dropping the optional extras changes nothing, as the driver would only be
          // asked the same question again.
          created = createContextWithAttribs(
              deviceContext, sameExtras(fallbackExtras, none)
                                 ? attribList
                                 : withContextExtras(attribList, fallbackExtras, extendedList));
          madeWithoutExtras = created != nullptr;
        }
        return created;
      },
      contextAttribTableFor(compatibilityContext));
  // Considered only when the ladder left no context. The minimum version is weighed here, because
  // a plain context has no ladder index for the later minimum check to compare; that check is
  // skipped for it.
  const bool plainContextKept =
      renderContext == nullptr && keepsPlainContext(compatibilityContext, minimumGLVersion);
  if (plainContextKept) {
    renderContext = sys().wglCreateContext(deviceContext);
    if (renderContext == nullptr) {
      throw std::runtime_error("wglCreateContext() failed.");
    }
  }
  // Without the extension this point is reached only by a compatibility request for which
  // keepsPlainContext() said no; hence the two texts.
  if (renderContext == nullptr) {
    throw std::runtime_error(ladderOffered
                                 ? "wglCreateContextAttribsARB() failed."
                                 : "Required extension WGL_ARB_create_context is not supported.");
  }
  // The context already exists when this throws, so it is left in renderContext for
  // destroyGLContext() to delete.
  if (!plainContextKept && !meetsMinimumVersion(createdGLVersion, minimumGLVersion)) {
    throw std::runtime_error("Required OpenGL version is not supported.");
  }
  reportContextFallbacks(versionAsked, ladderOffered, plainContextKept, madeWithoutExtras);

  // Debug output is installed after this call because OpenGL functions act on the calling thread's
  // current context.
  if (!sys().wglMakeCurrent(deviceContext, renderContext)) {
    throw std::runtime_error("wglMakeCurrent() failed.");
  }
  // Before onInit, so its first GL calls already report.
  if (debugContext && !installGLDebugOutput(*this)) {
    reportFrameworkMessage(frameworkWarning,
                           "the driver offers no glDebugMessageCallback: onGLDebugMessage is not "
                           "called");
  }
}

// Called only when the framebuffer request differs from the default. A failed search gives one
// message and returns, since search.found then describes no format; after a successful one the
// sizes, sRGB and multisampling are judged separately, so up to three messages may follow.
void GL3Application::reportPixelFormatFallbacks(const RequestedFormatSearch& search,
                                                bool searchFound) {
  const FramebufferSizes& wanted = search.wanted;
  if (!searchFound) {
    reportFrameworkMessage(frameworkWarning,
                           "no pixel format for depth %d and stencil %d%s (%s): format %d of "
                           "ChoosePixelFormat taken",
                           static_cast<int>(wanted.depthBits), static_cast<int>(wanted.stencilBits),
                           srgbFramebuffer ? " with sRGB" : "", whySearchFoundNothing(search),
                           chosenPixelFormat);
    return;
  }
  const FramebufferSizes& found = search.found;
  // Compares for difference, not shortfall: wanting depth 24 and stencil 8 and getting 24 and 0 is
  // reported, and so would be a larger size than wanted.
  if (found.depthBits != wanted.depthBits || found.stencilBits != wanted.stencilBits) {
    reportFrameworkMessage(frameworkWarning,
                           "no pixel format for depth %d and stencil %d: format %d found for "
                           "depth %d and stencil %d",
                           static_cast<int>(wanted.depthBits), static_cast<int>(wanted.stencilBits),
                           chosenPixelFormat, static_cast<int>(found.depthBits),
                           static_cast<int>(found.stencilBits));
  }
  // A missing extension is named in preference to a format without sRGB, so at most one of the two
  // messages appears.
  if (srgbFramebuffer && !search.srgbOffered) {
    reportFrameworkMessage(frameworkWarning,
                           "no sRGB framebuffer: neither WGL_ARB_framebuffer_sRGB nor "
                           "WGL_EXT_framebuffer_sRGB is listed");
  } else if (srgbFramebuffer && !found.srgb) {
    reportFrameworkMessage(frameworkWarning,
                           "no sRGB-capable pixel format: format %d without sRGB taken",
                           chosenPixelFormat);
  }
  if (multisampleRequest != 0 && !search.multisampled) {
    reportFrameworkMessage(frameworkWarning,
                           "no multisampled pixel format for the request: format %d without "
                           "multisampling taken",
                           chosenPixelFormat);
  }
}

// Compares what the application asked for with what createGLContext() ended up with. It needs
// versionAsked as a parameter because requestedGLVersion already holds the resolved value.
void GL3Application::reportContextFallbacks(std::int32_t versionAsked, bool ladderOffered,
                                            bool plainContextKept, bool madeWithoutExtras) {
  const bool namedVersion = versionAsked != anyVersionIndex;
  // glVersion(4, 6) gives 7, for example, which is past the last rung, 6 for OpenGL 4.2.
  if (namedVersion && versionAsked > 6) {
    reportFrameworkMessage(frameworkWarning,
                           "requestedGLVersion %d is beyond the ladder: OpenGL 4.2 asked for first",
                           static_cast<int>(versionAsked));
  }
  const bool robustListed = robustContext && hasExtension("WGL_ARB_create_context_robustness");
  if (robustContext && !robustListed) {
    reportFrameworkMessage(frameworkWarning,
                           "robustContext not asked for: WGL_ARB_create_context_robustness is not "
                           "listed");
  }
  // A robust request stands in the way of a no-error context only when its extension is listed; an
  // unlisted one was never passed on.
  if (noErrorContext && !hasExtension("WGL_ARB_create_context_no_error")) {
    reportFrameworkMessage(frameworkWarning,
                           "noErrorContext not asked for: WGL_ARB_create_context_no_error is not "
                           "listed");
  } else if (noErrorContext && (debugContext || robustListed)) {
    reportFrameworkMessage(frameworkWarning,
                           "noErrorContext not asked for: a debug or robust context cannot be a "
                           "no-error one");
  }
  // Returns before the rung comparison, because createdGLVersion names no rung for a plain
  // context.
  if (plainContextKept) {
    if (ladderOffered) {
      reportFrameworkMessage(frameworkWarning,
                             "the driver made no compatibility-profile rung of the ladder: the "
                             "plain context of wglCreateContext kept");
    } else {
      reportFrameworkMessage(frameworkWarning,
                             "WGL_ARB_create_context is not listed: the plain context of "
                             "wglCreateContext kept for the compatibility context");
    }
    return;
  }
  const std::int32_t firstRung = ladderStartIndex(versionAsked);
  // If the first rung was 5 and the context came from rung 3, the text names 4.1 as refused and
  // 3.3 as taken.
  if (createdGLVersion < firstRung) {
    // Below the default request is the newest the driver makes, which is what was asked.
    reportFrameworkMessage(namedVersion ? frameworkWarning : frameworkInformation,
                           "the driver made no OpenGL %d.%d context: %d.%d, the highest rung it "
                           "made, taken",
                           ladderMajor(firstRung), ladderMinor(firstRung),
                           ladderMajor(createdGLVersion), ladderMinor(createdGLVersion));
  }
  // Independent of the rung message: a lower rung may also have been made without the extras, and
  // then both appear.
  if (madeWithoutExtras) {
    reportFrameworkMessage(frameworkWarning,
                           "OpenGL %d.%d was refused with robust access or without error checking: "
                           "made without them",
                           ladderMajor(createdGLVersion), ladderMinor(createdGLVersion));
  }
}

// Reads the attributes back from the driver in up to three attempts, each asking for less than the
// one before. The default report comes back before a format is set and after destroyGLContext(),
// which clears deviceContext but not chosenPixelFormat.
PixelFormatReport GL3Application::createdPixelFormat() const {
  PixelFormatReport report;
  if (deviceContext == nullptr || chosenPixelFormat == 0) {
    return report;
  }
  report.index = chosenPixelFormat;
  // The order fixes the meaning of values[0] to values[4]. The sRGB attribute has to stay last,
  // since the second query drops it by asking for only the first 4 names.
  const int names[] = {depthBitsAttrib, stencilBitsAttrib, sampleBuffersAttrib, samplesAttrib,
                       framebufferSRGBCapableAttrib};
  int values[5] = {};
  if (queryPixelFormatAttribs(deviceContext, chosenPixelFormat, names, 5, values)) {
    report.attributesRead = true;
    report.depthBits = values[0];
    report.stencilBits = values[1];
    // The sample count matters only with a sample buffer: buffers 1 and samples 4 give 4, buffers
    // 0 give 0 whatever the count says.
    report.samples = values[2] != 0 ? values[3] : 0;
    report.srgb = values[4] != 0;
  } else if (queryPixelFormatAttribs(deviceContext, chosenPixelFormat, names, 4, values)) {
    // A driver without an sRGB extension may refuse the whole query for its attribute.
    report.attributesRead = true;
    report.depthBits = values[0];
    report.stencilBits = values[1];
    report.samples = values[2] != 0 ? values[3] : 0;
  } else {
    // The legacy descriptor has no field for samples or sRGB, so these keep their defaults and
    // attributesRead stays unset; if this call fails too, the sizes also keep theirs.
    PIXELFORMATDESCRIPTOR described = {};
    if (sys().DescribePixelFormat(deviceContext, chosenPixelFormat, UINT{sizeof described},
                                  &described) != 0) {
      report.depthBits = described.cDepthBits;
      report.stencilBits = described.cStencilBits;
    }
  }
  // Judged on whatever the attempts above could read; multisampleRequest takes no part in it.
  report.requestMet =
      meetsFramebufferRequest({depthBits, stencilBits, srgbFramebuffer}, report.depthBits,
                              report.stencilBits, report.samples, report.srgb);
  return report;
}

// Needs a current context, as glGetString returns null without one. The string belongs to the
// driver and must not be freed.
const char* GL3Application::glVersionString() const {
  return reinterpret_cast<const char*>(sys().glGetString(GL_VERSION));
}

// Fits a start that failed at any step, since each handle is tested before use and cleared once
// released, so a second call does not release it again. A rendering context exists only if the
// device context does, which is why its test is nested.
void GL3Application::destroyGLContext() {
  if (deviceContext != nullptr) {
    if (renderContext != nullptr) {
      // Unbound first, so the context is no longer current on this thread when it is deleted; the
      // device context goes last because both calls still rely on it.
      sys().wglMakeCurrent(deviceContext, nullptr);
      sys().wglDeleteContext(renderContext);
      renderContext = nullptr;
    }
    sys().ReleaseDC(window, deviceContext);
    deviceContext = nullptr;
  }
  sys().UnregisterClassA(windowClass.lpszClassName, moduleHandle);
}

}  // namespace velmora
