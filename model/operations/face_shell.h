#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CComponent;
class CEdgeUse;
class CFace;
class CVertex;

/// Orients every face of the component against its neighbours, one connected piece after another. The facing is
/// kept in the faces' flip bits, unrecorded.
void OrientFacesConsistently(CComponent* component);

/// A maximal set of faces joined across edges that at most two faces use. It owns nothing of the model: deleting it
/// never touches the faces.
class CFaceShell {
 public:
  /// Codes of Classify().
  static constexpr int32_t kKeep = 1;
  static constexpr int32_t kDiscard = 2;
  static constexpr int32_t kSharedSameFacing = 3;
  static constexpr int32_t kSharedOppositeFacing = 6;

  CFaceShell() = default;
  CFaceShell(const CFaceShell&) = delete;
  CFaceShell& operator=(const CFaceShell&) = delete;
  virtual ~CFaceShell() { Clear(); }

  /// Fills the shell from the seed by a flood fill and gives the number of faces.
  int AddConnectedFaces(CFace* seed);
  /// Makes the flip bits consistent within the shell, starting from the first face.
  void OrientFaces();
  /// A third of the sum of area times the signed plane constant: minus the enclosed volume when the faces face out.
  double ComputeVolume() const;
  /// `flag` inverts the sense in which a shell without junctions is judged by its volume.
  int32_t Classify(bool flag);
  /// Takes over the other shell's faces, flipping each when `flip`, and the junctions the two do not share.
  void Absorb(CFaceShell& other, bool flip);
  /// Erases the faces, then the edges left with fewer than two faces.
  void EraseFaces(CComponent* component);
  void ReverseAll();
  /// Removes the first junction on the use's edge.
  bool RemoveJunction(const CEdgeUse* use);
  void RemoveLastJunction() { junctions_.pop_back(); }
  void Clear();

  /// Across the edge of a boundary use, on which side of its face's plane the best-aligned face of another shell
  /// kind continues; 0 when no such face shares the edge.
  static double BoundaryEdgeSide(const CEdgeUse* use);

  const std::vector<CFace*>& GetFaces() const { return faces_; }
  const std::vector<CEdgeUse*>& GetJunctions() const { return junctions_; }
  CVertex* GetTopVertex() const { return top_vertex_; }
  CFace* GetKeyFace() const { return key_face_; }
  void SetKeyFace(CFace* face) { key_face_ = face; }
  int32_t GetCode() const { return code_; }
  bool HasJunctionOn(const CEdgeUse* use) const;

 private:
  std::vector<CFace*> faces_;
  std::vector<CEdgeUse*> junctions_;
  CVertex* top_vertex_ = nullptr;
  CFace* key_face_ = nullptr;
  int32_t code_ = 0;
};

/// Shells that touch one another through junction edges.
class CFaceShellSet {
 public:
  CFaceShellSet() = default;
  CFaceShellSet(const CFaceShellSet&) = delete;
  CFaceShellSet& operator=(const CFaceShellSet&) = delete;
  virtual ~CFaceShellSet() = default;

  /// Takes the shell.
  void Add(std::unique_ptr<CFaceShell> shell) { shells_.push_back(std::move(shell)); }
  /// Grows the set across the junctions of its shells.
  bool CollectShells(CComponent* component);
  /// Orients every shell and makes the outermost one face outward.
  void OrientAll();
  /// Erases the shells classified to go and empties the set.
  bool ResolveShells(bool flag, CComponent* component);
  /// Keeps the outer skin of the set, erases every other face of it and empties the set.
  void ExtractOuterShell(CComponent* component);
  void DeleteAll();

  int GetCount() const { return static_cast<int>(shells_.size()); }
  CFaceShell* GetShell(int index) const { return shells_[static_cast<size_t>(index)].get(); }
  int GetOutermost() const { return outermost_; }

 private:
  /// Takes the shell out, filling its place with the last one.
  std::unique_ptr<CFaceShell> TakeOut(size_t index);

  std::vector<std::unique_ptr<CFaceShell>> shells_;
  int outermost_ = 0;
};
