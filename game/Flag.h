#ifndef VORN_FLAG_H
#define VORN_FLAG_H

#include <cstdint>

#include "WorldObject.h"

// The flag the enemies pick up and carry. Once taken it stays taken: only a new map brings a free
// flag.
class Flag : public VMOB
{
public:
  Flag();
  std::uint32_t GetObjectSize() override { return sizeof(Flag); }

  // The flag in the world's slot 2; null while the slot is empty. Fatal when the slot holds
  // anything but a flag.
  static CMMSmartPtr<Flag> FromWorld();

  bool IsTaken() const { return bTaken; }
  // The flag is taken, by this carrier from now on. The flag keeps its carrier alive, so a carrier
  // that is killed leaves the flag where it fell.
  void SetCarrier(VOB* carrierIn);
  CMMSmartPtr<VOB> GetCarrier() const { return carrier; }
  // Says where the carrier is and goes there, keeping its own height. Only for a taken flag.
  void FollowCarrier();

private:
  bool bTaken;
  CMMSmartPtr<VOB> carrier;
};

#endif
