#include "dialogs/dialog_objects.h"

#include <memory>

#include "dialogs/jqsy_form.h"
#include "dialogs/lssy_form.h"
#include "dialogs/wqsy_form.h"
#include "dialogs/yssy_form.h"
#include "platform/thread_storage.h"

namespace tmet {

namespace {

struct Dialog_objects {
  std::unique_ptr<Lssy_Form> Lssy;
  std::unique_ptr<Yssy_Form> Yssy;
  std::unique_ptr<Wqsy_Form> Wqsy;
  std::unique_ptr<Jqsy_Form> Jqsy;
};

Dialog_objects& Objects() {
  [[gnu::tls_model("initial-exec")]] static thread_local Dialog_objects* objects = nullptr;
  return Thread_object(objects);
}

template <typename Form>
Form& Created(std::unique_ptr<Form>& form) {
  if (!form) form = std::make_unique<Form>();
  return *form;
}

}  // namespace

Lssy_Form& Lssy_form() { return Created(Objects().Lssy); }
Yssy_Form& Yssy_form() { return Created(Objects().Yssy); }
Wqsy_Form& Wqsy_form() { return Created(Objects().Wqsy); }
Jqsy_Form& Jqsy_form() { return Created(Objects().Jqsy); }

void Discard_dialog_objects() { Objects() = Dialog_objects{}; }

}  // namespace tmet
