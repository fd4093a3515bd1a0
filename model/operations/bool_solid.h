#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity_set.h"
#include "model/entity/ordered_set.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/ustring.h"

class CBrixelonModel;
class CComponent;
class CComponentDefinition;
class CComponentInstance;
class CEdge;
class CFace;
class CFaceShellSet;
class IEntityIterator;
class ITavikView;

/// A boolean operation; the value is kept for the caller.
class CBoolean {
 public:
  virtual ~CBoolean() = default;
  virtual void SetValue(int32_t value) { value_ = value; }
  int32_t GetValue() const { return value_; }

 private:
  int32_t value_ = 0;
};

/// The codes of CBoolSolid::Combine(), in the low three bits.
enum BooleanCode : int32_t {
  kBooleanIntersection = 1,
  kBooleanUnion = 2,
  kBooleanSubtraction = 3,
  kBooleanIntersectionInFirstAxes = 4,
  /// Set once the first pair has been combined.
  kBooleanAfterFirstPair = 8,
};

/// Combines solid instances (instances of closed manifold definitions) into a new group: intersection, union,
/// subtraction, or the outer skin of touching solids or of loose geometry. The operands' definitions are made unique
/// and used up: their faces are cut along their mutual crossings, merged into the group's definition and grouped into
/// shells, each of which stays or goes by its classification. Every change runs in the caller's undo operation. The
/// view, when given, serves the explodes.
class CBoolSolid : public CBoolean {
 public:
  CBoolSolid();
  CBoolSolid(const CBoolSolid&) = delete;
  CBoolSolid& operator=(const CBoolSolid&) = delete;
  ~CBoolSolid() override;

  /// The new group's instance; null, with nothing changed, for fewer than two operands, operands of different
  /// parents, and an operand that is locked (but the second under code 4) or no solid.
  CComponentInstance* Combine(CBrixelonModel* model, const quillo_ustring& name,
                              const std::vector<CComponentInstance*>& instances, int32_t code, ITavikView* view);
  /// The same conditions, every lock counting.
  CComponentInstance* OuterShell(CBrixelonModel* model, const quillo_ustring& name,
                                 const std::vector<CComponentInstance*>& instances, ITavikView* view);
  /// The outer skin of the faces and instances of a selection; null for an empty one.
  CComponentInstance* OuterShellOfSelection(CBrixelonModel* model, const quillo_ustring& name, CEntitySet& selection,
                                            ITavikView* view);

  CComponentInstance* PrepareOperand(ITavikView* view, CBrixelonModel* model, const CTransformation& active,
                                     CComponentInstance* instance);
  CComponentInstance* CombinePair(CComponentInstance* result, CComponentInstance* first, CComponentInstance* second,
                                  int32_t code, ITavikView* view);
  CComponentInstance* OuterShellPair(CComponentInstance* result, CComponentInstance* first, CComponentInstance* second,
                                     bool first_time, ITavikView* view);
  CComponentInstance* OuterShellSelf(CComponentInstance* instance);
  CComponentInstance* UnitePieces(const std::vector<std::vector<CFace*>>& pieces, ITavikView* view,
                                  CBrixelonModel* model, CComponentInstance* instance);
  int CollectShellSets();
  void DeleteShellSets();
  void RemoveDiscardedDefinitions(CBrixelonModel* model);
  void EraseFacesWithMark(int mark);
  void MergeResult();
  /// A definition that is to leave the model at the end of the top-level operation.
  void Discard(CComponentDefinition* definition) { discarded_.Insert(definition); }

 private:
  /// Explodes the operand into the result definition, moving its own geometry, and erases it there.
  void ExplodeInto(CComponentInstance* operand, ITavikView* view);

  CComponentDefinition* result_ = nullptr;
  std::vector<std::unique_ptr<CFaceShellSet>> shell_sets_;
  OrderedSet<CComponentDefinition*> prepared_;
  OrderedSet<CComponentDefinition*> discarded_;
};

// The steps, which serve other callers too.

/// Cuts the faces of each along the crossings with the faces of the other, as new edges in the two lists; without
/// the second list, the first component is cut with itself. Whether any edge was made.
bool IntersectFaces(CComponent* first, CComponent* second, std::vector<CEdge*>& first_edges,
                    std::vector<CEdge*>* second_edges);
/// Whether the face runs along the segment from p to q, through any vertices between.
bool FaceHasSegment(const CFace* face, const CPoint3d& p, const CPoint3d& q);
/// Splits into triangles every face with a vertex off its plane by more than a tenth of the tolerance.
bool TriangulateNonPlanarFaces(CComponent* component);
/// Adds the new edges and merges the definition's whole geometry with them; then splits into triangles the faces whose
/// loops pass a vertex twice.
void MergeNewGeometry(CComponent* definition, const std::vector<CEdge*>& new_edges);
/// The connected pieces of the faces; gives their number.
int SplitIntoPieces(CComponent* component, std::vector<std::vector<CFace*>>& pieces);
/// Moves the faces, then their edges, from one instance's definition to the other's.
void MovePiece(const std::vector<CFace*>& piece, CComponentInstance* from, CComponentInstance* to);
/// Frees the dimensions and texts outside the definition that are attached to something inside it.
void DetachOutsideAnnotations(CBrixelonModel* model, CComponentDefinition* definition);
void TransformSetInverse(const CTransformation& transformation, const CEntitySet& set);
void KeepOnlyFacesAndEdges(CComponentInstance* instance);
void SetOperandMark(CComponent* component, int mark);
void ToggleReversedBits(CComponent* component);
void ReverseAllFaces(CComponent* component);
/// One third of the sum of area × plane offset over the faces, the offset negated for a reversed face.
double SignedVolumeSum(const CComponent* component);
/// A group definition under the name and its instance, named alike, in the parent.
CComponentInstance* CreateNamedGroup(CBrixelonModel* model, CComponent* parent, const quillo_ustring& name);
void CollectEntities(const CComponent* component, CEntitySet& set);
/// The instances in order of distance from the lowest corner of all their boxes to the lowest corner of each; false
/// when an entity is no instance, group or image.
bool SortInstancesByDistance(IEntityIterator& iterator, std::vector<CComponentInstance*>& sorted);
int CountSolidInstancesIn(const CComponent* component);
int CountSolidInstancesInSelection(const CEntitySet& selection, bool single, const CComponentInstance* current,
                                   bool ignore_current_lock);
int CountSolidInstancesInSet(const CEntitySet& set, bool single);
