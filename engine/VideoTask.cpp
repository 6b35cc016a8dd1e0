#include "VideoTask.h"

int CVideoTask::modeWidth = 800;
int CVideoTask::modeHeight = 600;
int CVideoTask::modeBPP = 16;

CMMSmartPtr<Dator<int>> CVideoTask::screenWidth;
CMMSmartPtr<Dator<int>> CVideoTask::screenHeight;
CMMSmartPtr<Dator<int>> CVideoTask::screenBPP;

bool CVideoTask::Init()
{
  return true;
}

void CVideoTask::Tick()
{
}

void CVideoTask::Shutdown()
{
}
