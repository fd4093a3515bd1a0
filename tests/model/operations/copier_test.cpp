/*
 * Copies faces, instances and annotations within one model and checks which references lead to new
 * objects and which stay shared. The copier returns entities that the component does not hold yet,
 * so each test adds them to the root, edges before their face and instances before the
 * relationship between them. A reference whose target is not copied is kept, dropped or turned
 * into a plain position, depending on its kind. The last test also covers the file version, a
 * global state that copying has to ignore.
 */
#include "model/operations/copier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/annotations/dimension_linear.h"
#include "model/annotations/text.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_point.h"
#include "model/components/definition_list.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/enumerators.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using Copying = TopologyTest;

/// Puts a copied face into the root with its edges, so the model owns all of it.
void AddFace(CComponent& component, CFace* face) {
  const std::unique_ptr<CEnumEdge> edges = face->NewEdgeEnumerator();
  for (CEdge* edge = nullptr; edges->Next(edge);) component.AddElement(edge);
  component.AddElement(face);
}

TEST_F(Copying, AFaceComesBackAsNewTopologyThatSharesItsMaterial) {
  // A square of side 10 with a hole of side 2: two loops and an area of 100 - 4 = 96, which the
  // copy has to reproduce.
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  face->SetMaterialByColor(CColor(255, 0, 0, 255), false);
  CCopier copier(&model);
  CEntity* const copy = copier.CopyOne(face);
  ASSERT_NE(copy, nullptr);
  // The copy arrives as a plain entity, so its class is confirmed before the unchecked cast.
  ASSERT_TRUE(copy->IsKindOf(&CFace::kClass));
  auto* const copied = static_cast<CFace*>(copy);
  AddFace(root, copied);
  EXPECT_NE(copied, face);
  EXPECT_EQ(copied->GetMaterial(), face->GetMaterial());
  EXPECT_EQ(copied->GetLoopCount(), 2);
  EXPECT_NEAR(copied->GetArea(), 96, 1e-9);
  // The corners agree in position and order, while the edges and vertices compared next must be
  // different objects. Shared ones would tie the copy to its source.
  EXPECT_EQ(CornersOf(copied->GetOuterLoop()), CornersOf(face->GetOuterLoop()));
  EXPECT_NE(copied->GetOuterLoop()->GetFirstEdgeUse()->GetEdge(), face->GetOuterLoop()->GetFirstEdgeUse()->GetEdge());
  EXPECT_NE(copied->GetOuterLoop()->GetFirstEdgeUse()->GetStartVertex(),
            face->GetOuterLoop()->GetFirstEdgeUse()->GetStartVertex());
  // The map leads from the source to the copy and from a shared material to itself.
  EXPECT_EQ(copier.GetCopyMap().at(face), copied);
  EXPECT_EQ(copier.GetCopyMap().at(face->GetMaterial()), face->GetMaterial());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Copying, AnInstanceKeepsItsDefinitionAndGetsANewGuidAndItsGlueTravelsWithIt) {
  CComponentDefinition* const definition = CComponentDefinition::Create(u"Box", DefinitionKind::kComponent);
  root.GetDefinitionList()->AddDefinition(definition);
  Sketch(*definition).Face(Square(0, 0, 1));
  CComponentInstance* const instance = definition->CreateInstance();
  root.AddElement(instance);
  CComponentInstance* const other = definition->CreateInstance();
  root.AddElement(other);
  // The first instance drives and the second is driven; the copied relationship has to keep these
  // roles.
  root.GetRelationshipMap()->AddRelationship(new CRelationship(instance, other));
  CCopier copier(&model);
  std::vector<CEntity*> entities{instance, other};
  // The vector is both input and output: its sources are replaced by copies. The third entry is
  // the relationship, which was not passed in but has both of its ends in the set.
  ASSERT_EQ(copier.Copy(entities), 3);
  std::vector<CComponentInstance*> instances;
  CRelationship* relationship = nullptr;
  // The relationship is picked out by class, so no place in the vector is assumed for it. What
  // remains can be cast to an instance because nothing else was copied.
  for (CEntity* entity : entities) {
    if (entity->IsKindOf(&CRelationship::kClass)) {
      relationship = static_cast<CRelationship*>(entity);
    } else {
      instances.push_back(static_cast<CComponentInstance*>(entity));
      root.AddElement(instances.back());
    }
  }
  ASSERT_EQ(instances.size(), 2u);
  ASSERT_NE(relationship, nullptr);
  // Added after both of its ends are in the root.
  root.GetRelationshipMap()->AddRelationship(relationship);
  EXPECT_EQ(instances[0]->GetDefinition(), definition);
  // The guid identifies one instance and must not repeat, whereas the definition is shared by all
  // its placements.
  EXPECT_NE(instances[0]->GetGuid(), instance->GetGuid());
  EXPECT_EQ(relationship->GetDriving(), instances[0]);
  EXPECT_EQ(relationship->GetDriven(), instances[1]);
  // With one end alone, the relationship stays behind.
  std::vector<CEntity*> alone{instance};
  // The same copier is used again, and its count covers this call alone: one instance, with
  // nothing left over from the three entities before.
  EXPECT_EQ(copier.Copy(alone), 1);
  root.AddElement(static_cast<CComponentInstance*>(alone.front()));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Copying, AnAnnotationAttachedOutsideTheCopiedSetComesBackAsAFreePointAndItsSourceStaysBound) {
  auto* const post = new CConstructionPoint(CPoint3d(1, 2, 3));
  root.AddElement(post);
  auto* const other = new CConstructionPoint(CPoint3d(4, 2, 3));
  root.AddElement(other);
  auto* const text =
      new CText(u"here", CText::kModelLeader, AnnotationAnchor::FromConstructionPoint(post), CVector3d(0, 5, 0), true);
  root.AddElement(text);
  auto* const dimension = new CDimensionLinear(AnnotationAnchor::FromConstructionPoint(post),
                                               AnnotationAnchor::FromConstructionPoint(other));
  root.AddElement(dimension);
  // Only the annotations are copied: the points they name stay outside the set.
  std::vector<CEntity*> entities{text, dimension};
  CCopier copier(&model);
  // The count stays at two because the construction points are not drawn into the copy. The
  // results come back in the order of the sources, text first, which the casts below depend on.
  ASSERT_EQ(copier.Copy(entities), 2);
  ASSERT_TRUE(entities[0]->IsKindOf(&CText::kClass));
  ASSERT_TRUE(entities[1]->IsKindOf(&CDimensionLinear::kClass));
  const auto* const copied_text = static_cast<CText*>(entities[0]);
  const auto* const copied_dimension = static_cast<CDimensionLinear*>(entities[1]);
  for (const AnnotationAnchor* anchor :
       {&copied_text->GetAnchor(), &copied_dimension->GetReference1(), &copied_dimension->GetReference2()}) {
    EXPECT_EQ(anchor->GetKind(), 1);
    EXPECT_EQ(anchor->GetEntity(), nullptr);
  }
  // Without an entity to follow, the anchor has to carry the position itself, here that of the
  // point it was attached to.
  EXPECT_TRUE(copied_text->GetAnchor().GetPosition().IsEqualWithin(CPoint3d(1, 2, 3), 1e-9));
  EXPECT_TRUE(copied_dimension->GetReference2().GetPosition().IsEqualWithin(CPoint3d(4, 2, 3), 1e-9));
  // No copy of an outside point was made, and the sources keep their binding, unmarked for the next save.
  EXPECT_FALSE(copier.GetCopyMap().contains(post));
  EXPECT_FALSE(copier.GetCopyMap().contains(other));
  for (const AnnotationAnchor* anchor :
       {&text->GetAnchor(), &dimension->GetReference1(), &dimension->GetReference2()}) {
    EXPECT_EQ(anchor->GetKind(), 3);
    EXPECT_FALSE(anchor->IsMarkedWriteAsFreePoint());
  }
  // Hands the copies to the root, which owns its elements from then on.
  for (CEntity* copy : entities) root.AddElement(static_cast<CDrawingElement*>(copy));
}

TEST_F(Copying, CopiesAreReadAsRecordsOfThisVersionWhateverFileWasReadLast) {
  auto* const glass = new CMaterial();
  glass->SetOpacity(0.5);
  model.GetMaterialManager()->AddMaterial(glass);
  CFace* const face = sketch.Face(Square(0, 0, 10));
  face->SetMaterial(glass);
  CCopier copier(&model);
  // Reading before anything was copied is allowed and yields nothing.
  CCopier nothing_yet(&model);
  std::vector<CEntity*> none;
  EXPECT_EQ(nothing_yet.Read(none), 0);
  // Declared outside the block because the copy is examined after the version guard has gone.
  CFace* copied = nullptr;
  {
    // An older file would have its transparent front taken for the back as well.
    const mfc::ScopedFileVersion old_file{mfc::CVersionInfo(6, 0, 0)};
    // The old version is in force during this call alone. The guard puts the earlier one back at
    // the end of the block.
    copied = static_cast<CFace*>(copier.CopyOne(face));
  }
  ASSERT_NE(copied, nullptr);
  AddFace(root, copied);
  EXPECT_EQ(copied->GetMaterial(), glass);
  // Null shows that the copier read its records by the current version and not by the 6.0.0 set
  // around it.
  EXPECT_EQ(copied->GetBackMaterial(), nullptr);
  // Equal to a default version again, so neither the copier nor the guard leaves its setting
  // behind.
  EXPECT_EQ(mfc::GetFileVersion(), mfc::CVersionInfo());
}

}  // namespace
