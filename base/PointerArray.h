// A growable array of untyped pointers that owns nothing they point to.
//
// Two ways of keeping them: packed (slots 0 to n - 1, removal closes the
// gap) or stable slots (removal leaves an empty slot that a later insertion
// reuses, so a pointer keeps its index while it is held; compaction, by
// `Shrink` or automatically, renumbers). A NULL slot is an empty slot, so
// NULL is never inserted.
#pragma once

#include <deque>

#include "platform/core/core.h"

class CPointerArray {
 public:
  static constexpr DWORD kNoIndex = 0xFFFFFFFFu;

  CPointerArray();
  virtual ~CPointerArray();
  CPointerArray(const CPointerArray&) = delete;
  CPointerArray& operator=(const CPointerArray&) = delete;

  virtual int IsPacked() const { return m_bPacked; }
  // 0; 0x80070057 for 0 slots; 0x8007000E when memory fails. A second
  // Build frees the first one's slots.
  virtual HRESULT Build(DWORD slots, int packed, DWORD growStep, DWORD shrinkStep, int autoShrink);
  virtual void Release();
  // Empties every slot; the capacity stays.
  virtual void RemoveAllPointer();
  // The slot's content (NULL when empty), NULL at or beyond the used slots.
  virtual const void* GetPointer(DWORD index) const;
  virtual void* GetPointer(DWORD index);
  virtual int IsInArray(const void* p) const;
  // The first slot holding `p`, or kNoIndex.
  virtual DWORD GetIndexOfPointer(const void* p) const;

  // The slot index, or kNoIndex when not built, full or `p` is NULL. With
  // `unique`, a pointer already held gives its index.
  DWORD InsertPointer(void* p, int unique);
  // As InsertPointer, but a full array first grows by the grow step.
  DWORD InsertPointerGrow(void* p, int unique);
  DWORD push_back(void* p) { return InsertPointerGrow(p, 0); }
  // Puts `p` into slot `index`: 0 into an empty slot; 1 when the slot held
  // `p` already or held another pointer that `replace` allowed to go;
  // 0x80004005 when not built, when the slot is taken and `replace` is 0,
  // or when `index` is at or beyond the used slots and `grow` is 0;
  // 0x8007000E when growing fails; 0x80070057 for NULL.
  HRESULT InsertPointerAt(void* p, DWORD index, int replace, int grow);
  // Puts `p` into slot 0, moving every used slot up by one; 0, or kNoIndex.
  DWORD push_front(void* p);

  // 1 when a slot was emptied, else 0.
  int RemovePointer(const void* p);
  int RemovePointer(DWORD index);
  void pop_front();
  void pop_back();
  void* front();
  void* back();

  // Compacts a stable-slot array to exactly its pointers; 1, or 0 when it
  // holds none (or memory fails). Packed arrays are left alone (1).
  int Shrink();
  // Shrinks only when the array has grown past its first size and holds
  // more empty slots than the shrink step allows.
  int TestShrink();

  DWORD size() const { return m_nCount; }
  int IsEmpty() const { return m_nCount == 0; }
  DWORD GetMaxLength() const { return m_nCapacity; }
  int IsBuilt() const { return m_ppSlots != nullptr; }
  DWORD GetGrowStep() const { return m_nGrowStep; }
  void SetGrowStep(DWORD step) { m_nGrowStep = step; }
  void SetShrinkStep(DWORD step) { m_nShrinkStep = step; }

 private:
  DWORD Insert(void* p, int unique, bool grow);
  // A free slot below the used slots for a stable-slot insertion, or
  // kNoIndex.
  DWORD FindFreeSlot();
  // Reallocates to `capacity` slots (not below the used ones); false when
  // memory fails.
  bool Resize(DWORD capacity);
  void Put(DWORD index, void* p);
  bool NeedsShrink() const;

  void** m_ppSlots;
  DWORD m_nCapacity;
  DWORD m_nInitial;
  DWORD m_nUsed;
  DWORD m_nCount;
  DWORD m_nGrowStep;
  DWORD m_nShrinkStep;
  int m_bPacked;
  int m_bAutoShrink;
  std::deque<DWORD> m_FreeList;  // slots emptied by removals, oldest first
  DWORD m_nCursor;               // next never-used slot to hand out
};
