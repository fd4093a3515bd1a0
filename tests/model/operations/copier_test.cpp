#include "model/operations/copier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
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
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  face->SetMaterialByColor(CColor(255, 0, 0, 255), false);
  CCopier copier(&model);
  CEntity* const copy = copier.CopyOne(face);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->IsKindOf(&CFace::kClass));
  auto* const copied = static_cast<CFace*>(copy);
  AddFace(root, copied);
  EXPECT_NE(copied, face);
  EXPECT_EQ(copied->GetMaterial(), face->GetMaterial());
  EXPECT_EQ(copied->GetLoopCount(), 2);
  EXPECT_NEAR(copied->GetArea(), 96, 1e-9);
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
  root.GetRelationshipMap()->AddRelationship(new CRelationship(instance, other));
  CCopier copier(&model);
  std::vector<CEntity*> entities{instance, other};
  ASSERT_EQ(copier.Copy(entities), 3);
  std::vector<CComponentInstance*> instances;
  CRelationship* relationship = nullptr;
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
  root.GetRelationshipMap()->AddRelationship(relationship);
  EXPECT_EQ(instances[0]->GetDefinition(), definition);
  EXPECT_NE(instances[0]->GetGuid(), instance->GetGuid());
  EXPECT_EQ(relationship->GetDriving(), instances[0]);
  EXPECT_EQ(relationship->GetDriven(), instances[1]);
  // With one end alone, the relationship stays behind.
  std::vector<CEntity*> alone{instance};
  EXPECT_EQ(copier.Copy(alone), 1);
  root.AddElement(static_cast<CComponentInstance*>(alone.front()));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(Copying, CopiesAreReadAsRecordsOfThisVersionWhateverFileWasReadLast) {
  auto* const glass = new CMaterial();
  glass->SetOpacity(0.5);
  model.GetMaterialManager()->AddMaterial(glass);
  CFace* const face = sketch.Face(Square(0, 0, 10));
  face->SetMaterial(glass);
  CCopier copier(&model);
  CCopier nothing_yet(&model);
  std::vector<CEntity*> none;
  EXPECT_EQ(nothing_yet.Read(none), 0);
  CFace* copied = nullptr;
  {
    // An older file would have its transparent front taken for the back as well.
    const mfc::ScopedFileVersion old_file{mfc::CVersionInfo(6, 0, 0)};
    copied = static_cast<CFace*>(copier.CopyOne(face));
  }
  ASSERT_NE(copied, nullptr);
  AddFace(root, copied);
  EXPECT_EQ(copied->GetMaterial(), glass);
  EXPECT_EQ(copied->GetBackMaterial(), nullptr);
  EXPECT_EQ(mfc::GetFileVersion(), mfc::CVersionInfo());
}

}  // namespace
