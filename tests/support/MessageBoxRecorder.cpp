/*
 * Answers each message box with IDOK at once and keeps its arguments in one program-wide list, a
 * null text or caption as an empty string. The list is cleared when a recorder is made and when it
 * goes, so read it before then.
 */
#include "support/MessageBoxRecorder.h"

namespace velmora {

namespace {

std::vector<MessageBoxCall>& recordedCalls() {
  static std::vector<MessageBoxCall> calls;
  return calls;
}

int WINAPI recordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  MessageBoxCall call;
  call.owner = owner;
  call.text = text != nullptr ? text : "";
  call.caption = caption != nullptr ? caption : "";
  call.type = type;
  recordedCalls().push_back(call);
  return IDOK;
}

}  // namespace

ScopedMessageBoxRecorder::ScopedMessageBoxRecorder()
    : override_(sys().MessageBoxA, &recordMessageBox) {
  recordedCalls().clear();
}

ScopedMessageBoxRecorder::~ScopedMessageBoxRecorder() { recordedCalls().clear(); }

const std::vector<MessageBoxCall>& ScopedMessageBoxRecorder::calls() const {
  return recordedCalls();
}

}  // namespace velmora
