#include <tmet/variant.h>

#include "platform/error.h"
#include "platform/text.h"
#include <tmet/excerpt.h>

namespace tmet {

double Variant::To_double() const {
  switch (kind_) {
    case Kind::Empty: return 0.0;
    case Kind::Number: return number_;
    case Kind::Text: {
      double value = 0.0;
      if (!Parse_number(text_, value))
        Raise_type_mismatch("\"" + Excerpt_of(Text_to_utf8(text_)) + "\" is not a number");
      return value;
    }
  }
  return 0.0;
}

float Variant::To_float() const { return Narrow_to_float(To_double()); }

int32_t Variant::To_int32() const { return Round_to_int32(To_double()); }

Text Variant::To_text() const {
  switch (kind_) {
    case Kind::Empty: return Text();
    case Kind::Number: return Number_to_text(number_);
    case Kind::Text: return text_;
  }
  return Text();
}

}  // namespace tmet
