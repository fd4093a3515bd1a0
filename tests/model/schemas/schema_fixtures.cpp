/*
 * Builds small schema trees in memory for the tests.
 */
#include "tests/model/schemas/schema_fixtures.h"

#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_type.h"

CSchema* NewSchema(const char* name, const char* name_space, const char* prefix) {
  auto* schema = new CSchema;
  schema->SetTitle(name);
  schema->SetTargetNamespace(name_space);
  schema->SetTargetNamespacePrefix(prefix);
  return schema;
}

CSchemaType* AddType(CSchema& schema, const char* local_name, std::initializer_list<const char*> attributes) {
  auto* type = new CSchemaType(schema.QualifyName(local_name));
  for (const char* attribute : attributes) type->AddAttribute(new CSchemaAttribute(schema.QualifyName(attribute)));
  // A refused type is not owned by the schema, so it is erased here and the caller gets null.
  if (!schema.AddType(type)) {
    type->Erase();
    return nullptr;
  }
  return type;
}

void Import(CSchema& importer, CSchema& imported) {
  // The imported schema takes over the importer's root before it is registered, so both belong to
  // one tree.
  imported.SetRoot(importer.GetRoot());
  importer.RegisterInTree(&imported);
  importer.AddImportedSchema(&imported);
}
