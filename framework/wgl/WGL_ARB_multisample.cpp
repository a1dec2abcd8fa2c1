#include "wgl/WGL_ARB_multisample.h"

#include "platform/PlatformCalls.h"
#include "wgl/DummyGLWindow.h"
#include "wgl/MultisampleLogic.h"
#include "wgl/PixelFormatSelection.h"
#include "wgl/ProcAddress.h"

namespace {

// Resolved on first success and kept for the process, whatever context is current later.
velmora::PFNWGLCHOOSEPIXELFORMATARBPROC pfnChoosePixelFormatARB = nullptr;

}  // namespace

extern "C" BOOL WINAPI wglChoosePixelFormatARB(HDC deviceContext, const int* attribIList,
                                               const FLOAT* attribFList, UINT maxFormats,
                                               int* formats, UINT* numFormats) {
  using velmora::sys;
  if (pfnChoosePixelFormatARB == nullptr) {
    pfnChoosePixelFormatARB = velmora::procAddressAs<velmora::PFNWGLCHOOSEPIXELFORMATARBPROC>(
        sys().wglGetProcAddress("wglChoosePixelFormatARB"));
  }
  if (pfnChoosePixelFormatARB == nullptr) {
    sys()._wassert(L"pfnChoosePixelFormatARB != 0", L"" __FILE__, __LINE__);
  }
  if (pfnChoosePixelFormatARB == nullptr) {
    return FALSE;
  }
  return pfnChoosePixelFormatARB(deviceContext, attribIList, attribFList, maxFormats, formats,
                                 numFormats);
}

namespace velmora {

namespace {

// The last mode found; empty at process start.
char multisampleDescription[multisampleDescriptionSize] = "";

// Owned by the driver for the DummyGLWindow's context: fetched on first use while it exists,
// dropped when it is destroyed.
const char* glExtensionsText = nullptr;
const char* wglExtensionsText = nullptr;

DummyGLWindow& dummyGLWindow() {
  static DummyGLWindow window;
  return window;
}

// One attempt on the DummyGLWindow's device context: a single format asked for.
bool chooseOneFormat(const std::int32_t* attribList, std::int32_t* format, std::uint32_t* count) {
  int index = 0;
  UINT found = 0;
  const BOOL result = wglChoosePixelFormatARB(dummyGLWindow().deviceContext, attribList, nullptr, 1,
                                              &index, &found);
  *format = index;
  *count = found;
  return result != FALSE;
}

void runSearch(const MultisampleSearch& search, int* format) {
  std::int32_t found = 0;
  if (runMultisampleSearch(search, chooseOneFormat, &found, multisampleDescription,
                           sizeof multisampleDescription)) {
    *format = found;
  }
}

bool coverageSamplingOffered() {
  return extensionListed("GL_NV_multisample_coverage") &&
         extensionListed("WGL_NV_multisample_coverage");
}

// Runs one of the two searches on a DummyGLWindow of the selector's own, which is destroyed again
// whether or not it came up.
template <typename Search>
void selectOnHiddenWindow(int* format, Search&& search) {
  *format = 0;
  DummyGLWindow& hidden = dummyGLWindow();
  if (hidden.create()) {
    search(coverageSamplingOffered());
  }
  // Dropped first: destroy() may rethrow an exception a window procedure held during its pump.
  glExtensionsText = nullptr;
  wglExtensionsText = nullptr;
  hidden.destroy();
}

}  // namespace

const char* chosenMultisampleDescription() { return multisampleDescription; }

bool extensionListed(const char* name) {
  if (glExtensionsText == nullptr) {
    glExtensionsText = reinterpret_cast<const char*>(sys().glGetString(GL_EXTENSIONS));
  }
  if (wglExtensionsText == nullptr) {
    auto getExtensionsString = procAddressAs<PFNWGLGETEXTENSIONSSTRINGARBPROC>(
        sys().wglGetProcAddress("wglGetExtensionsStringARB"));
    if (getExtensionsString != nullptr) {
      wglExtensionsText = getExtensionsString(sys().wglGetCurrentDC());
    }
  }
  return textContains(glExtensionsText, name) || textContains(wglExtensionsText, name);
}

void chooseBestCSAAFormat(int* format) { runSearch(bestCSAASearch(), format); }

void chooseBestMSAAFormat(int* format) { runSearch(bestMSAASearch(), format); }

void chooseCSAAFormat(int* format, int samples) { runSearch(csaaSearch(samples), format); }

void chooseMSAAFormat(int* format, int samples) { runSearch(msaaSearch(samples), format); }

void chooseBestMultisampleFormat(int* format) {
  selectOnHiddenWindow(format, [format](bool coverage) {
    coverage ? chooseBestCSAAFormat(format) : chooseBestMSAAFormat(format);
  });
}

void chooseMultisampleFormat(int samples, int* format) {
  selectOnHiddenWindow(format, [format, samples](bool coverage) {
    coverage ? chooseCSAAFormat(format, samples) : chooseMSAAFormat(format, samples);
  });
}

}  // namespace velmora

namespace velmora {

void chooseRequestedPixelFormat(std::int32_t multisampleRequest, const FramebufferRequest& request,
                                int* format, RequestedFormatSearch* searchDone) {
  *searchDone = RequestedFormatSearch{};
  searchDone->wanted = resolvedSizes(request, multisampleRequest != 0);
  selectOnHiddenWindow(format, [&](bool coverage) {
    searchDone->hiddenWindowReady = true;
    // Without the extension every attempt would only report the missing entry point.
    if (!extensionListed("WGL_ARB_pixel_format")) {
      return;
    }
    searchDone->pixelFormatListed = true;
    const bool srgbOffered =
        extensionListed("WGL_ARB_framebuffer_sRGB") || extensionListed("WGL_EXT_framebuffer_sRGB");
    searchDone->srgbOffered = srgbOffered;
    const bool multisample = multisampleRequest != 0;
    MultisampleSearch search;
    if (multisampleRequest == -1) {
      search = coverage ? bestCSAASearch() : bestMSAASearch();
    } else if (multisample) {
      search = coverage ? csaaSearch(multisampleRequest) : msaaSearch(multisampleRequest);
    }
    const FramebufferFallback fallback = framebufferFallback(searchDone->wanted, srgbOffered);
    const FramebufferSearchResult found =
        runFramebufferSearch(fallback, multisample ? &search : nullptr, chooseOneFormat,
                             multisampleDescription, sizeof multisampleDescription);
    *format = found.format;
    if (found.format != 0) {
      searchDone->found = fallback.candidates[found.candidate];
      searchDone->multisampled = found.multisampled;
    }
  });
}

}  // namespace velmora
