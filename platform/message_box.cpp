#include <tmet/message_box.h>

#include <mutex>

#include "platform/thread_storage.h"

namespace tmet {

namespace {

std::mutex handler_mutex;
Message_box_handler& Handler() {
  static Message_box_handler handler;
  return handler;
}

std::vector<Message_box_record>& Records() {
  [[gnu::tls_model("initial-exec")]] static thread_local std::vector<Message_box_record>* records = nullptr;
  return Thread_object(records);
}

}  // namespace

void Show_message_box(const Text& text, const Text& title) {
  Text shown_title = title.empty() ? Text(u"Tmet") : title;
  Records().push_back({text, shown_title});
  Message_box_handler handler;
  {
    std::lock_guard<std::mutex> lock(handler_mutex);
    handler = Handler();
  }
  if (handler) handler(text, shown_title);
}

void Set_message_box_handler(Message_box_handler handler) {
  std::lock_guard<std::mutex> lock(handler_mutex);
  Handler() = std::move(handler);
}

const std::vector<Message_box_record>& Recorded_message_boxes() { return Records(); }

void Clear_recorded_message_boxes() { Records().clear(); }

}  // namespace tmet
