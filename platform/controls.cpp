#include <tmet/controls.h>

#include <exception>

#include "platform/error.h"
#include <tmet/message_box.h>
#include <tmet/ui_backend.h>

namespace tmet {

namespace {

// Event handlers running on this thread; retired controls are destroyed
// only when none runs.
[[gnu::tls_model("initial-exec")]] thread_local int running_handlers = 0;

struct Handler_scope {
  Handler_scope() { ++running_handlers; }
  ~Handler_scope() { --running_handlers; }
  Handler_scope(const Handler_scope&) = delete;
  Handler_scope& operator=(const Handler_scope&) = delete;
};

}  // namespace

// ---- Control

Control::Control(Control_kind kind, std::string name, int index)
    : kind_(kind), name_(std::move(name)), index_(index) {}

Control::~Control() = default;

void Control::Set_caption(const Text& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Notify(Control_change::Caption);
}

void Control::Set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify(Control_change::Enabled);
}

void Control::Set_visible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Notify(Control_change::Visible);
}

void Control::Set_font(const Control_font& font) {
  font_ = font;
  Notify(Control_change::Font);
}

bool Control::Reachable() const {
  if (window_ == nullptr || !window_->Shown()) return false;
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->visible_ || !c->enabled_) return false;
    const Control* holder = c->container_;
    if (holder != nullptr && holder->kind_ == Control_kind::Tab_control &&
        static_cast<const Control_tab*>(holder)->Current_tab() != c->tab_)
      return false;
  }
  return true;
}

int Control::Observe(Observer observer) {
  int id = next_observer_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void Control::Unobserve(int id) {
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if (it->first == id) {
      observers_.erase(it);
      return;
    }
  }
}

void Control::Notify(Control_change change) {
  if (observers_.empty()) return;
  // An observer may unobserve while being told.
  std::vector<std::pair<int, Observer>> told = observers_;
  for (auto& [id, observer] : told) observer(*this, change);
}

void Control::Fire(const std::function<void()>& handler) {
  if (!handler) return;
  Handler_scope scope;
  handler();
}

void Control::Run_operator_event(const std::function<void()>& handler) {
  try {
    Fire(handler);
  } catch (const std::exception& error) {
    Show_message_box(Utf8_to_text(error.what()));
  }
}

// ---- Simple controls

Control_frame::Control_frame(std::string name, int index) : Control(Control_kind::Frame, std::move(name), index) {}

Control_label::Control_label(std::string name, int index) : Control(Control_kind::Label, std::move(name), index) {}

// ---- Check box

Control_check::Control_check(std::string name, int index) : Control(Control_kind::Check_box, std::move(name), index) {}

void Control_check::Set_value(bool value) {
  if (value_ == value) return;
  value_ = value;
  Notify(Control_change::Value);
  Fire(on_click_);
}

bool Control_check::Operator_click() {
  if (!Reachable()) return false;
  value_ = !value_;
  Notify(Control_change::Value);
  Run_operator_event(on_click_);
  return true;
}

// ---- Option button

Control_option::Control_option(std::string name, int index)
    : Control(Control_kind::Option_button, std::move(name), index) {}

void Control_option::Select() {
  if (Window() != nullptr) {
    for (Control* other : Window()->Controls()) {
      if (other == this || other->Kind() != Control_kind::Option_button || other->Container() != Container())
        continue;
      auto* option = static_cast<Control_option*>(other);
      if (option->value_) {
        option->value_ = false;
        option->Notify(Control_change::Value);
      }
    }
  }
  if (!value_) {
    value_ = true;
    Notify(Control_change::Value);
  }
}

void Control_option::Set_value(bool value) {
  if (!value) {
    if (!value_) return;
    value_ = false;
    Notify(Control_change::Value);
    return;
  }
  Select();
  Fire(on_click_);
}

bool Control_option::Operator_click() {
  if (!Reachable()) return false;
  Select();
  Run_operator_event(on_click_);
  return true;
}

// ---- Combo box

Control_combo::Control_combo(std::string name, int index) : Control(Control_kind::Combo_box, std::move(name), index) {}

void Control_combo::Clear_list() {
  list_.clear();
  text_.clear();
  list_index_ = -1;
  Notify(Control_change::List);
  Notify(Control_change::Text);
}

void Control_combo::Add_item(const Text& item) {
  list_.push_back(item);
  Notify(Control_change::List);
}

void Control_combo::Set_text(const Text& text) {
  text_ = text;
  list_index_ = -1;
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i] == text) {
      list_index_ = static_cast<int>(i);
      break;
    }
  }
  Notify(Control_change::Text);
}

void Control_combo::Set_list_index(int index) {
  if (index == -1) {
    text_.clear();
    list_index_ = -1;
    Notify(Control_change::Text);
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= list_.size()) Raise_subscript("combo box list index", index);
  list_index_ = index;
  text_ = list_[static_cast<size_t>(index)];
  Notify(Control_change::Text);
  Fire(on_click_);
}

bool Control_combo::Operator_pick(int index) {
  if (!Reachable() || index < 0 || static_cast<size_t>(index) >= list_.size()) return false;
  list_index_ = index;
  text_ = list_[static_cast<size_t>(index)];
  Notify(Control_change::Text);
  Run_operator_event(on_click_);
  return true;
}

bool Control_combo::Operator_type(const Text& text) {
  if (!Reachable()) return false;
  Set_text(text);
  return true;
}

// ---- Text box

Control_text::Control_text(std::string name, int index) : Control(Control_kind::Text_box, std::move(name), index) {}

void Control_text::Set_text(const Text& text) {
  if (text_ == text) return;
  text_ = text;
  Notify(Control_change::Text);
}

bool Control_text::Operator_type(const Text& text) {
  if (!Reachable()) return false;
  Set_text(text);
  return true;
}

// ---- Tab control

Control_tab::Control_tab(std::string name, int index) : Control(Control_kind::Tab_control, std::move(name), index) {}

const Text& Control_tab::Tab_title(int tab) const {
  if (tab < 0 || tab >= Tab_count()) Raise_subscript("tab", tab);
  return titles_[static_cast<size_t>(tab)];
}

void Control_tab::Add_tab(const Text& title) {
  titles_.push_back(title);
  Notify(Control_change::Caption);
}

void Control_tab::Set_current_tab(int tab) {
  if (tab < 0 || tab >= Tab_count()) Raise_subscript("tab", tab);
  if (current_ == tab) return;
  current_ = tab;
  Notify(Control_change::Tab);
}

bool Control_tab::Operator_select_tab(int tab) {
  if (!Reachable() || tab < 0 || tab >= Tab_count()) return false;
  Set_current_tab(tab);
  return true;
}

// ---- Push button

Control_button::Control_button(std::string name, int index)
    : Control(Control_kind::Push_button, std::move(name), index) {}

bool Control_button::Operator_click() {
  if (!Reachable()) return false;
  Run_operator_event(on_click_);
  return true;
}

// ---- Window

Control_window::Control_window(std::string name) : Control(Control_kind::Window, std::move(name), -1) {
  // A window is its own window, so that its controls' reach can be judged.
  Control::window_ = this;
}

Control_window::~Control_window() = default;

void Control_window::Set_design(std::function<void(Control_window&)> build, std::function<void()> form_load) {
  build_ = std::move(build);
  form_load_ = std::move(form_load);
}

void Control_window::Set_size(int width, int height) {
  Control::rect_.Width = width;
  Control::rect_.Height = height;
}

void Control_window::Load() {
  if (loaded_ || loading_) return;
  loading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  if (running_handlers == 0) retired_.clear();
  frame_count_ = 0;
  label_count_ = 0;
  if (build_) build_(*this);
  loaded_ = true;
  try {
    Fire(form_load_);
  } catch (...) {
    // A load event that failed half-way leaves no half-loaded window: the
    // next access loads it again and runs the load event anew.
    loaded_ = false;
    Retire_controls();
    throw;
  }
}

void Control_window::Show() {
  Load();
  shown_ = true;
  Notify(Control_change::Window_state);
  if (Ui_backend* backend = Current_ui_backend()) backend->Window_shown(*this);
}

void Control_window::Close() {
  if (!loaded_) return;
  if (shown_) {
    if (Ui_backend* backend = Current_ui_backend()) backend->Window_closed(*this);
  }
  shown_ = false;
  loaded_ = false;
  topmost_ = false;
  minimised_ = false;
  Notify(Control_change::Window_state);
  Control::observers_.clear();
  Retire_controls();
}

void Control_window::Retire_controls() {
  for (auto& control : controls_) {
    control->window_ = nullptr;
    control->observers_.clear();
    retired_.push_back(std::move(control));
  }
  controls_.clear();
}

void Control_window::Set_topmost(bool topmost) {
  if (topmost_ == topmost) return;
  topmost_ = topmost;
  Notify(Control_change::Window_state);
}

void Control_window::Set_minimised(bool minimised) {
  if (minimised_ == minimised) return;
  minimised_ = minimised;
  Notify(Control_change::Window_state);
}

std::vector<Control*> Control_window::Controls() const {
  std::vector<Control*> controls;
  controls.reserve(controls_.size());
  for (const auto& control : controls_) controls.push_back(control.get());
  return controls;
}

Control* Control_window::Find(const std::string& name, int index) {
  Load();
  for (const auto& control : controls_)
    if (control->Name() == name && control->Index() == index) return control.get();
  return nullptr;
}

template <typename T>
T& Control_window::Adopt(std::unique_ptr<T> control, const Control_place& place) {
  T& adopted = *control;
  adopted.window_ = this;
  adopted.container_ = place.Container != nullptr ? place.Container : this;
  adopted.tab_ = place.Tab;
  adopted.rect_ = place.Rect;
  controls_.push_back(std::move(control));
  return adopted;
}

Control_frame& Control_window::Add_frame(const Control_place& place, const Text& caption) {
  auto& frame = Adopt(std::make_unique<Control_frame>("Frame", frame_count_++), place);
  frame.Set_caption(caption);
  return frame;
}

Control_label& Control_window::Add_label(const Control_place& place, const Text& caption) {
  auto& label = Adopt(std::make_unique<Control_label>("Label", label_count_++), place);
  label.Set_caption(caption);
  return label;
}

Control_check& Control_window::Add_check(const std::string& name, int index, const Control_place& place,
                                         const Text& caption) {
  auto& check = Adopt(std::make_unique<Control_check>(name, index), place);
  check.Set_caption(caption);
  return check;
}

Control_option& Control_window::Add_option(const std::string& name, int index, const Control_place& place,
                                           const Text& caption) {
  auto& option = Adopt(std::make_unique<Control_option>(name, index), place);
  option.Set_caption(caption);
  return option;
}

Control_combo& Control_window::Add_combo(const std::string& name, int index, const Control_place& place) {
  return Adopt(std::make_unique<Control_combo>(name, index), place);
}

Control_text& Control_window::Add_text(const std::string& name, int index, const Control_place& place) {
  return Adopt(std::make_unique<Control_text>(name, index), place);
}

Control_tab& Control_window::Add_tab_control(const std::string& name, const Control_place& place) {
  return Adopt(std::make_unique<Control_tab>(name, -1), place);
}

Control_button& Control_window::Add_button(const std::string& name, const Control_place& place, const Text& caption) {
  auto& button = Adopt(std::make_unique<Control_button>(name, -1), place);
  button.Set_caption(caption);
  return button;
}

}  // namespace tmet
