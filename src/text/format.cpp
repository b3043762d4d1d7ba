#include "text/format.h"

#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace tavrix {
namespace {

// The "C" locale, created once. glibc hands out a static object for "C", so this never fails in
// practice; a null result leaves the thread's locale as it is.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Switches the calling thread to the "C" locale while it lives. The toolkit calls setlocale with
// the user's locale at start-up, and printf would then write "1,500" in many of them; a
// thread-local switch fixes the decimal point without touching other threads.
class ScopedCLocale final {
 public:
  ScopedCLocale() {
    const locale_t locale = CLocale();
    if (locale != static_cast<locale_t>(nullptr)) {
      previous_ = uselocale(locale);
    }
  }
  ~ScopedCLocale() {
    if (previous_ != static_cast<locale_t>(nullptr)) {
      uselocale(previous_);
    }
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

__attribute__((format(printf, 2, 0))) void AppendFormatList(std::string* out,
                                                            const char* format,
                                                            va_list args) {
  const ScopedCLocale cLocale;
  // Most texts are short: one pass into the stack buffer, and a second, exactly sized pass
  // straight into *out only when the text is longer.
  char stackBuffer[256];
  va_list firstPass;
  va_copy(firstPass, args);
  const int length = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, firstPass);
  va_end(firstPass);
  if (length < 0) {
    return;
  }
  const std::size_t size = static_cast<std::size_t>(length);
  if (size < sizeof stackBuffer) {
    out->append(stackBuffer, size);
    return;
  }
  const std::size_t oldSize = out->size();
  // Room for the terminating NUL that vsnprintf writes, dropped again afterwards.
  out->resize(oldSize + size + 1);
  std::vsnprintf(&(*out)[oldSize], size + 1, format, args);
  out->resize(oldSize + size);
}

}  // namespace

std::string Format(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  AppendFormatList(&text, format, args);
  va_end(args);
  return text;
}

void AppendFormat(std::string* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatList(out, format, args);
  va_end(args);
}

}  // namespace tavrix
