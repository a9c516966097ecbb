// A screen that writes down what the helpers asked of it, in order.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "src/common/screen.h"

class RecordingScreen : public common::Screen {
 public:
  void Beep() override { events.push_back("beep"); }
  void ProcessPendingEvents() override { events.push_back("events"); }
  void ShowPointer(int pointer) override { events.push_back("pointer " + std::to_string(pointer)); }
  int ShowMessageBox(const std::string& prompt, int32_t style, const std::string& title) override {
    events.push_back("box " + std::to_string(style) + " [" + title + "] " + prompt);
    if (answers.empty()) return answer;
    const int next = answers.front();
    answers.pop_front();
    return next;
  }
  bool HasStatusLine() override { return status_line; }
  void SetStatusText(const std::string& text) override {
    events.push_back("status [" + text + "]");
  }
  void RestartStatusClearTimer(int milliseconds) override {
    events.push_back("timer " + std::to_string(milliseconds));
  }

  std::vector<std::string> events;
  // The answers to the next message boxes, in order; then `answer`.
  std::deque<int> answers;
  int answer = common::kAnswerRetry;
  bool status_line = false;
};

// Puts a recording screen in place for one test.
class ScreenInUse {
 public:
  explicit ScreenInUse(RecordingScreen& screen) { common::SetScreen(&screen); }
  ~ScreenInUse() { common::SetScreen(nullptr); }
};
