/*
 * Parses setting lines and hands their values to typed holders registered by name.
 * LoadSettingsFile and LoadSettingsStream split input into lines. ParseSettingLine takes off a
 * leading sign and splits at the first "=", and ApplySetting finds the holder and assigns, adds or
 * subtracts. The constructor registers the three screen settings against CVideoTask's mode
 * variables and its static holder slots; the destructor nulls those slots again.
 */
#include "Settings.h"

#include <fstream>
#include <limits>
#include <vector>

#include "VideoTask.h"

namespace
{
// The value's pieces between ";" characters, empty pieces included.
std::vector<std::string> SplitListValue(const std::string& value)
{
  // "a;;b" gives "a", "" and "b"; an empty value gives one empty piece.
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  std::string::size_type separator;
  while ((separator = value.find(';', start)) != std::string::npos)
  {
    pieces.push_back(value.substr(start, separator - start));
    start = separator + 1;
  }
  pieces.push_back(value.substr(start));
  return pieces;
}

// The same holder is kept both in the video task's slot and in the manager's table.
void RegisterScreenSetting(CSettingsManager& manager, const char* name, int* variable, CMMSmartPtr<Dator<int>>& slot)
{
  slot = new Dator<int>(variable);
  CMMSmartPtr<BaseDator> holder(slot.Get());
  manager.AddSetting(name, holder);
}
} // namespace

CSettingsManager::CSettingsManager()
{
  RegisterScreenSettings();
}

CSettingsManager::~CSettingsManager()
{
  UnregisterScreenSettings();
}

void CSettingsManager::AddSetting(std::string name, CMMSmartPtr<BaseDator>& holder)
{
  VORN_ASSERT(!holder.IsNull(), "AddSetting given a null holder");
  settings[name] = holder;
}

void CSettingsManager::ApplySetting(const std::string& name, const std::string& value, int sign)
{
  auto entry = settings.find(name);
  if (entry == settings.end())
    return;
  CMMSmartPtr<BaseDator> holder = entry->second;
  // A plain holder always assigns and ignores the sign, so "+screenX=5" sets 5 and does not add
  // it.
  if (!holder->IsList())
  {
    holder->AssignFromText(value);
    return;
  }
  for (const std::string& piece : SplitListValue(value))
  {
    if (sign >= 1)
      holder->AddFromText(piece);
    else if (sign < 0)
      holder->SubtractFromText(piece);
    else
      holder->AssignFromText(piece);
  }
}

void CSettingsManager::ParseSettingLine(std::string line)
{
  int sign = 0;
  // A leading "+" gives sign 1 and a leading "-" gives -1; the sign character is removed before
  // the name is read.
  if (!line.empty() && (line[0] == '+' || line[0] == '-'))
  {
    sign = line[0] == '+' ? 1 : -1;
    line.erase(0, 1);
  }
  const std::string::size_type equals = line.find('=');
  if (equals == std::string::npos)
    ApplySetting(line, std::to_string((sign + 1) / 2), sign);
  else
    ApplySetting(line.substr(0, equals), line.substr(equals + 1), sign);
}

void CSettingsManager::LoadSettingsFile(std::string fileName)
{
  std::ifstream file(fileName);
  if (file.is_open())
    LoadSettingsStream(file);
}

void CSettingsManager::LoadSettingsStream(std::istream& stream)
{
  // maxLineLength characters plus the terminating null.
  char line[maxLineLength + 1];
  while (!stream.eof())
  {
    stream.getline(line, sizeof(line));
    // A read error (a directory opens like a file) never reaches the end of the stream.
    if (stream.bad())
      return;
    // The buffer filled before the line end: the rest of the line is dropped.
    if (stream.fail() && !stream.eof())
    {
      // Clearing is needed because a failed stream refuses every later read.
      stream.clear();
      stream.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    ParseSettingLine(line);
  }
}

void CSettingsManager::RegisterScreenSettings()
{
  RegisterScreenSetting(*this, "screenX", &CVideoTask::modeWidth, CVideoTask::screenWidth);
  RegisterScreenSetting(*this, "screenY", &CVideoTask::modeHeight, CVideoTask::screenHeight);
  RegisterScreenSetting(*this, "screenBPP", &CVideoTask::modeBPP, CVideoTask::screenBPP);
}

void CSettingsManager::UnregisterScreenSettings()
{
  // Only the video task's slots are cleared; the table keeps its own holders until the manager is
  // gone.
  CVideoTask::screenWidth = nullptr;
  CVideoTask::screenHeight = nullptr;
  CVideoTask::screenBPP = nullptr;
}
