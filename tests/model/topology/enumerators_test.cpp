/*
 * Walks loops, edge rings, vertices and plain entity lists with the enumerators and compares the
 * order of what they yield. Most tests drain an enumerator into a vector, then some call it again
 * at its end or after Reset to check both states. Uses are made by hand, with or without a loop,
 * so that the expected order follows from the order of construction.
 */
#include "model/topology/enumerators.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/topology/loop.h"
#include "tests/model/topology/edge_fixture.h"

namespace {

using testing::ElementsAre;

// Calls Next until it returns false and leaves the enumerator at its end. The limit of 100
// elements turns a circular walk that misses its end into a failed comparison instead of a hang. T
// cannot be deduced from the argument, so callers name it.
template <typename T, typename Enumerator>
std::vector<T*> Drain(Enumerator& enumerator) {
  std::vector<T*> elements;
  for (T* element = nullptr; enumerator.Next(element) && elements.size() < 100;) elements.push_back(element);
  return elements;
}

class Enumerators : public ModelTest {
 protected:
  EdgeBuilder builder{model};
};

TEST_F(Enumerators, ALoopIsWalkedFromItsFirstUseEitherWay) {
  std::vector<CEdge*> square = builder.Path({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  auto* loop = new CLoop();
  std::vector<CEdgeUse*> uses;
  // Each use is linked after the one made before it, so the loop runs in the order of the square's
  // edges and uses[0] is its first use.
  for (CEdge* edge : square) uses.push_back(new CEdgeUse(edge, false, uses.empty() ? nullptr : uses.back(), loop));

  CEnumEdgeUseLoop walk(loop);
  EXPECT_THAT(Drain<CEdgeUse>(walk), ElementsAre(uses[0], uses[1], uses[2], uses[3]));
  CEdgeUse* use = nullptr;
  // Past the end, Next keeps returning false and clears its argument, so no stale element is left
  // in it.
  EXPECT_FALSE(walk.Next(use));
  EXPECT_EQ(use, nullptr);
  walk.Reset();
  std::vector<CEdgeUse*> backwards;
  while (walk.NextInDirection(use, false)) backwards.push_back(use);
  // Walking backwards also begins with the first use and then goes to the last, giving 0, 3, 2, 1
  // rather than 3, 2, 1, 0.
  EXPECT_THAT(backwards, ElementsAre(uses[0], uses[3], uses[2], uses[1]));

  CEnumVertexLoop vertices(loop);
  EXPECT_THAT(Drain<CVertex>(vertices), ElementsAre(square[0]->GetStartVertex(), square[1]->GetStartVertex(),
                                                    square[2]->GetStartVertex(), square[3]->GetStartVertex()));
  CEnumEdgeLoop edges(loop);
  EXPECT_THAT(Drain<CEdge>(edges), ElementsAre(square[0], square[1], square[2], square[3]));

  CEnumLoopVertex loops(square[0]->GetStartVertex());
  // Two edges of the square meet at this vertex, but their common loop is yielded once.
  EXPECT_THAT(Drain<CLoop>(loops), ElementsAre(loop));
  loop->Erase();
}

TEST_F(Enumerators, ALoopOfOneUseYieldsItOnceAndAnEmptyLoopNothing) {
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  auto* loop = new CLoop();
  CEnumEdgeUseLoop empty(loop);
  EXPECT_TRUE(Drain<CEdgeUse>(empty).empty());
  auto* use = new CEdgeUse(edge, false, nullptr, loop);
  CEnumEdgeUseLoop single(loop);
  EXPECT_THAT(Drain<CEdgeUse>(single), ElementsAre(use));
  loop->Erase();
}

TEST_F(Enumerators, RingWalksStopAtTheFirstUseAndPartnersSkipTheirOwn) {
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  auto* a = new CEdgeUse(edge, false, nullptr, nullptr);
  auto* b = new CEdgeUse(edge, true, nullptr, nullptr);
  auto* c = new CEdgeUse(edge, false, nullptr, nullptr);
  CEnumEdgeUseEdge ring(edge);
  EXPECT_THAT(Drain<CEdgeUse>(ring), ElementsAre(a, b, c));
  CEnumEdgeUsePartners partners(b);
  // The walk starts behind b and wraps round the ring: c, then a, then it stops on reaching b
  // again.
  EXPECT_THAT(Drain<CEdgeUse>(partners), ElementsAre(c, a));
  partners.Reset();
  EXPECT_THAT(Drain<CEdgeUse>(partners), ElementsAre(c, a));
  CEnumFaceEdge faces(edge);
  // These uses belong to no loop and so have no face. The walk still yields one null entry for
  // each use, so a caller has to test the element as well as the result of Next.
  EXPECT_THAT(Drain<CFace>(faces), ElementsAre(nullptr, nullptr, nullptr));
}

TEST_F(Enumerators, FiltersSkipWhatIsNotAnEdgeAndMultiUseEndsAtTheFirstEdgeWithThree) {
  std::vector<CEdge*> edges;
  // Gives edges[0] to edges[3] two, three, two and no uses. The growing y keeps the edges apart.
  for (int uses : {2, 3, 2, 0}) {
    CEdge* edge = builder.Edge(CPoint3d(uses, edges.size(), 0), CPoint3d(uses, edges.size() + 0.5, 0));
    for (int index = 0; index < uses; ++index) new CEdgeUse(edge, false, nullptr, nullptr);
    edges.push_back(edge);
  }
  std::vector<CEntity*> list{model.GetRootComponent(), edges[0], nullptr, edges[1], edges[2], edges[3]};
  CEnumMultiUseEdges multi(&list);
  EXPECT_THAT(Drain<CEdge>(multi), ElementsAre(edges[0]));
  CEdge* after_end = nullptr;
  EXPECT_FALSE(multi.Next(after_end)) << "the edge with two uses after the one with three stays unmet";
  EXPECT_EQ(after_end, nullptr);
  multi.Reset();
  EXPECT_THAT(Drain<CEdge>(multi), ElementsAre(edges[0]));
  CEnumUnusedEdges unused(&list);
  EXPECT_THAT(Drain<CEdge>(unused), ElementsAre(edges[3]));
  // Slot 5 held edges[3], the one unused edge. After Reset the enumerator reads the caller's list
  // again and sees the null, so the list must outlive it.
  list[5] = nullptr;
  unused.Reset();
  EXPECT_TRUE(Drain<CEdge>(unused).empty());
}

}  // namespace
