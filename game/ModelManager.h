#ifndef VORN_MODELMANAGER_H
#define VORN_MODELMANAGER_H

#include <map>
#include <string>

#include "MD2Reader.h"
#include "Model.h"
#include "Singleton.h"

// Reads each model file once, keeps the result by file name and hands out copies that share the
// frame data. The name "wall.hardcode" gives the wall cube, built in code.
class CModelManager : public CSingleton<CModelManager>
{
public:
  CModelManager();
  // Frees the frame records of every cached model; copies handed out must not be drawn afterwards.
  ~CModelManager();

  CModelManager(const CModelManager&) = delete;
  CModelManager& operator=(const CModelManager&) = delete;

  // Fills the target with a copy of the model for the file name, reading the file on first use.
  // A file that cannot be read gives an empty model, for this and every later request. Always true.
  bool ProvideModel(CModel* target, const char* fileName);
  // Builds the cube of edge 20 model units around the origin into the empty model. Always true.
  bool BuildWallModel(CModel* model);

private:
  CMD2Reader reader;
  std::map<std::string, CModel> cache;
};

#endif
