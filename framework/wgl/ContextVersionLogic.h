// The version ladder of the main context and the main window's pixel-format flags, as plain data
// and arithmetic: no Windows header, so it builds and is tested anywhere.
#pragma once

#include <cstdint>

namespace velmora {

// Version index 0..6 stands for OpenGL 3.0, 3.1, 3.2, 3.3, 4.0, 4.1, 4.2.
inline constexpr std::int32_t contextVersionCount = 7;
inline constexpr std::int32_t highestVersionIndex = contextVersionCount - 1;

// In requestedGLVersion: start at the highest index. In createdGLVersion: no context.
inline constexpr std::int32_t anyVersionIndex = 0x10000;

// Attribute names and values of the context-creation extension and its profile companion.
inline constexpr std::int32_t contextMajorVersionAttrib = 0x2091;
inline constexpr std::int32_t contextMinorVersionAttrib = 0x2092;
inline constexpr std::int32_t contextFlagsAttrib = 0x2094;
inline constexpr std::int32_t contextProfileMaskAttrib = 0x9126;
inline constexpr std::int32_t contextForwardCompatibleBit = 0x2;
inline constexpr std::int32_t contextCoreProfileBit = 0x1;

// The longest list: four name/value pairs and the terminating 0.
inline constexpr std::int32_t contextAttribListCapacity = 9;

// One attribute list per version index: major, minor, flags and, from 3.2 on, the profile mask,
// ended by a single 0. Every version is forward-compatible; 3.0 and 3.1 name no profile.
inline constexpr std::int32_t contextAttribTable[contextVersionCount][contextAttribListCapacity] = {
    {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 0, contextFlagsAttrib,
     contextForwardCompatibleBit, 0},
    {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 1, contextFlagsAttrib,
     contextForwardCompatibleBit, 0},
    {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 2, contextFlagsAttrib,
     contextForwardCompatibleBit, contextProfileMaskAttrib, contextCoreProfileBit, 0},
    {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 3, contextFlagsAttrib,
     contextForwardCompatibleBit, contextProfileMaskAttrib, contextCoreProfileBit, 0},
    {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 0, contextFlagsAttrib,
     contextForwardCompatibleBit, contextProfileMaskAttrib, contextCoreProfileBit, 0},
    {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 1, contextFlagsAttrib,
     contextForwardCompatibleBit, contextProfileMaskAttrib, contextCoreProfileBit, 0},
    {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 2, contextFlagsAttrib,
     contextForwardCompatibleBit, contextProfileMaskAttrib, contextCoreProfileBit, 0},
};

// The compatibility profile's bit, and the lists asked for with compatibilityContext: the same
// versions without the forward-compatible flag (the flags pair stays, 0, for the extras), from 3.2
// on with the compatibility profile; 3.0 and 3.1 name no profile, and are full contexts already.
inline constexpr std::int32_t contextCompatibilityProfileBit = 0x2;
inline constexpr std::int32_t
    compatibilityContextAttribTable[contextVersionCount][contextAttribListCapacity] = {
        {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 0, contextFlagsAttrib, 0, 0},
        {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 1, contextFlagsAttrib, 0, 0},
        {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 2, contextFlagsAttrib, 0,
         contextProfileMaskAttrib, contextCompatibilityProfileBit, 0},
        {contextMajorVersionAttrib, 3, contextMinorVersionAttrib, 3, contextFlagsAttrib, 0,
         contextProfileMaskAttrib, contextCompatibilityProfileBit, 0},
        {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 0, contextFlagsAttrib, 0,
         contextProfileMaskAttrib, contextCompatibilityProfileBit, 0},
        {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 1, contextFlagsAttrib, 0,
         contextProfileMaskAttrib, contextCompatibilityProfileBit, 0},
        {contextMajorVersionAttrib, 4, contextMinorVersionAttrib, 2, contextFlagsAttrib, 0,
         contextProfileMaskAttrib, contextCompatibilityProfileBit, 0},
};

// The ladder's lists: the forward-compatible core ones, or with `compatibility` the ones above.
using ContextAttribTable = std::int32_t[contextVersionCount][contextAttribListCapacity];
const ContextAttribTable& contextAttribTableFor(bool compatibility);

// Whether a compatibility request that got no rung keeps the plain context of wglCreateContext,
// whose version the ladder cannot name: only when the minimum accepts whatever comes (0 or less).
bool keepsPlainContext(bool compatibility, std::int32_t minimumVersion);

// The value requestedGLVersion holds once the ladder is about to run: 0x10000 becomes the highest
// index, every other value stays.
std::int32_t resolvedRequestedVersion(std::int32_t requested);

// The index the ladder starts at for a resolved request. Indices above the table would read past
// it, so they start at the highest list; a negative request makes no attempt (the result is
// negative).
std::int32_t ladderStartIndex(std::int32_t requested);

// Walks the ladder from ladderStartIndex(requested) down to 0, calling tryList(index, list) until
// one gives a result other than none; returns that index and result, or anyVersionIndex and none.
template <typename Result, typename TryList>
std::int32_t walkContextLadder(std::int32_t requested, Result none, Result* result,
                               TryList&& tryList,
                               const ContextAttribTable& table = contextAttribTable) {
  for (std::int32_t index = ladderStartIndex(requested); index >= 0; --index) {
    *result = tryList(index, table[index]);
    if (*result != none) {
      return index;
    }
  }
  *result = none;
  return anyVersionIndex;
}

// The flag bit of a debug context, added to every list when the application asks for one.
inline constexpr std::int32_t contextDebugBit = 0x1;

// Copies `list` (one of contextAttribTable's, each of which has a flags pair) into `out` with
// `extraFlags` added to its flags value, and returns `out`.
const std::int32_t* withContextFlags(const std::int32_t* list, std::int32_t extraFlags,
                                     std::int32_t (&out)[contextAttribListCapacity]);

// Beyond debugging: a robust-access context (WGL_ARB_create_context_robustness) and a context
// without error checking (WGL_ARB_create_context_no_error), asked for only where the driver lists
// the extension.
inline constexpr std::int32_t contextRobustAccessBit = 0x4;
inline constexpr std::int32_t contextOpenGLNoErrorAttrib = 0x31B3;

// A table list with its flags and the no-error pair: five pairs and the terminating 0.
inline constexpr std::int32_t extendedContextAttribListCapacity = contextAttribListCapacity + 2;

struct ContextExtras {
  std::int32_t flags = 0;  // added to the flags of every list
  bool noError = false;
};

// What to add to every list. A no-error context may be neither a debug nor a robust one (the
// driver refuses that list), so debugging and robustness win over it.
ContextExtras contextExtras(bool debug, bool robust, bool robustOffered, bool noError,
                            bool noErrorOffered);

// The extras without what only some drivers make (robustness, no error): what a rung is asked for
// again when the driver refused it with them.
ContextExtras withoutOptionalExtras(const ContextExtras& extras);

// Whether two sets of extras ask for the same.
bool sameExtras(const ContextExtras& a, const ContextExtras& b);

// Copies `list` (a table list) into `out` with the extras' flags added and, for no error, the
// no-error pair before the end, and returns `out`.
const std::int32_t* withContextExtras(const std::int32_t* list, const ContextExtras& extras,
                                      std::int32_t (&out)[extendedContextAttribListCapacity]);

// Whether a context created from list `created` meets the application's minimum version index:
// any list at or above it does; no context (anyVersionIndex) never does.
bool meetsMinimumVersion(std::int32_t created, std::int32_t minimum);

// Pixel-format descriptor flags of the main window: draw to window, OpenGL, double buffer, and
// desktop composition support from operating-system major version 6 on.
inline constexpr std::uint32_t mainPixelFormatBaseFlags = 0x25;
inline constexpr std::uint32_t supportCompositionFlag = 0x8000;
std::uint32_t mainPixelFormatFlags(std::uint32_t osMajorVersion);

}  // namespace velmora
