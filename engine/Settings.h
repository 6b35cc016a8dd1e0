#ifndef VORN_SETTINGS_H
#define VORN_SETTINGS_H

#include <cstdint>
#include <ios>
#include <istream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

#include "Singleton.h"
#include "mmanager.h"

// A named, typed variable elsewhere in the program that can be changed from text.
class BaseDator : public IMMObject
{
public:
  // Sets the bound value from the text.
  virtual BaseDator& AssignFromText(const std::string& text) = 0;
  // Adds the value given as text to the bound value.
  virtual BaseDator& AddFromText(const std::string& text) = 0;
  // Subtracts the value given as text from the bound value.
  virtual BaseDator& SubtractFromText(const std::string& text) = 0;
  // True when the bound value's text is exactly the given text.
  virtual bool EqualsText(const std::string& text) = 0;
  virtual bool DiffersFromText(const std::string& text) = 0;
  // True for a holder of several values, which the settings manager feeds one ";" piece at a time.
  virtual bool IsList() = 0;
  virtual std::string ToText() = 0;
};

// A holder bound to one variable that it reads and writes but does not own. A text that does not
// convert to a T (empty, a leading blank, no number at the start, out of range) and a sum or
// difference out of the range of an integer T leave the variable as it was.
template <typename T>
class Dator : public BaseDator
{
public:
  explicit Dator(T* variable) : boundVariable(variable)
  {
    VORN_ASSERT(variable != nullptr, "a setting holder bound to no variable");
  }

  std::uint32_t GetObjectSize() override { return sizeof(*this); }

  Dator<T>& AssignFromText(const std::string& text) override
  {
    if (std::optional<T> value = TextToValue(text))
      *boundVariable = *value;
    return *this;
  }

  Dator<T>& AddFromText(const std::string& text) override
  {
    if (std::optional<T> value = TextToValue(text))
      Combine(*value, false);
    return *this;
  }

  Dator<T>& SubtractFromText(const std::string& text) override
  {
    if (std::optional<T> value = TextToValue(text))
      Combine(*value, true);
    return *this;
  }

  bool EqualsText(const std::string& text) override { return ToText() == text; }
  bool DiffersFromText(const std::string& text) override { return !EqualsText(text); }
  bool IsList() override { return false; }
  std::string ToText() override { return ValueToText(*boundVariable); }

  // One T read from the very start of the text, the rest ignored; empty when nothing converts.
  static std::optional<T> TextToValue(const std::string& text)
  {
    std::stringstream stream;
    stream.unsetf(std::ios::skipws);
    stream << text;
    T value{};
    stream >> value;
    if (stream.fail())
      return std::nullopt;
    return value;
  }

  // The value's first word as the stream writes it (for an int: plain decimal).
  static std::string ValueToText(const T& value)
  {
    std::stringstream stream;
    stream.unsetf(std::ios::skipws);
    stream << value;
    std::string word;
    stream >> word;
    return word;
  }

private:
  void Combine(const T& value, bool bSubtract)
  {
    if constexpr (std::is_integral_v<T>)
    {
      // Text from outside must not drive a signed integer into overflow.
      T result;
      const bool bOverflow = bSubtract ? __builtin_sub_overflow(*boundVariable, value, &result)
                                       : __builtin_add_overflow(*boundVariable, value, &result);
      if (!bOverflow)
        *boundVariable = result;
    }
    else
    {
      *boundVariable = bSubtract ? *boundVariable - value : *boundVariable + value;
    }
  }

  T* boundVariable;
};

// The engine's table of settings: setting lines from the settings file and the command line are
// parsed into a name and a value, and the holder registered under that name takes the value.
// Registers the three screen settings of the video task for as long as it lives.
class CSettingsManager : public CSingleton<CSettingsManager>
{
public:
  // Longest settings-file line that is parsed; the rest of a longer line is dropped.
  static const int maxLineLength = 1023;

  CSettingsManager();
  virtual ~CSettingsManager();

  // Registers the holder under the name, replacing any holder registered there before.
  void AddSetting(std::string name, CMMSmartPtr<BaseDator>& holder);
  // Hands the value to the holder registered under the name; an unknown name is ignored.
  void ApplySetting(const std::string& name, const std::string& value, int sign);
  // Applies one line of the forms name, +name, -name, name=value, +name=value, -name=value.
  void ParseSettingLine(std::string line);
  // Applies each line of the file in order; a file that cannot be read is skipped silently.
  void LoadSettingsFile(std::string fileName);
  // Applies each line of the stream in order, as LoadSettingsFile does for a file.
  void LoadSettingsStream(std::istream& stream);

private:
  void RegisterScreenSettings();
  void UnregisterScreenSettings();

  std::map<std::string, CMMSmartPtr<BaseDator>> settings;
};

#endif
