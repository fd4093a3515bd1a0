#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace quillo::mfc {

class CArchive;
class CObject;
class CRuntimeClass;

/// The file versions that can be saved, newest first.
inline constexpr std::array<int32_t, 10> kSaveVersions = {16000, 15000, 14000, 13000, 8000,
                                                          7000,  6000,  5000,  4000,  3000};

/// In place of a schema: files of that version do not know the class.
inline constexpr int32_t kAbsent = -1;

/// The schema of a class in each of kSaveVersions.
struct ClassSchemas {
  constexpr ClassSchemas(int32_t v16000, int32_t v15000, int32_t v14000, int32_t v13000, int32_t v8000, int32_t v7000,
                         int32_t v6000, int32_t v5000, int32_t v4000, int32_t v3000)
      : by_version{v16000, v15000, v14000, v13000, v8000, v7000, v6000, v5000, v4000, v3000} {}

  /// The same schema in every version.
  static constexpr ClassSchemas Always(int32_t schema) {
    return {schema, schema, schema, schema, schema, schema, schema, schema, schema, schema};
  }

  std::array<int32_t, kSaveVersions.size()> by_version;
};

/// Puts the class at the head of the class list and its schemas into the class-version tables. Classes made by
/// CRuntimeClass::Persistent and CRuntimeClass::Unversioned do this by themselves.
const CRuntimeClass* RegisterRuntimeClass(const CRuntimeClass& runtime_class);

/// What is known of a class at run time: its name in files, its base, its schemas and how to make an object of it.
///
/// In the class:
///
///     static const CRuntimeClass kClass;
///     const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
///
/// In its source file, with the schemas from version 16000 down to 3000:
///
///     constinit const CRuntimeClass CCamera::kClass =
///         CRuntimeClass::Persistent<CCamera, CObject>("CCamera", {5, 5, 5, 5, 5, 5, 5, 4, 4, kAbsent});
///     constinit const CRuntimeClass CFace::kClass =
///         CRuntimeClass::Persistent<CFace, CDrawingElement>("CFace", ClassSchemas::Always(3));
///
/// Records are constants, so kind tests work even inside other static initialisers. Classes are compared by the
/// address of their record, never by name.
class CRuntimeClass {
 public:
  using Factory = CObject* (*)();

  static constexpr uint32_t kVersionable = 0x80000000;
  static constexpr uint32_t kNotSerializable = 0xFFFF;

  /// A registered, versionable class. Its objects are made by the public default constructor, unless the class is
  /// abstract or another factory is given; a null factory makes none.
  template <typename T, typename Base>
  static constexpr CRuntimeClass Persistent(const char* name, const ClassSchemas& schemas,
                                            Factory factory = DefaultFactory<T>()) {
    RegisterAtLoad<T>();
    const uint32_t schema = kVersionable | static_cast<uint32_t>(schemas.by_version.front());
    return {name, sizeof(T), schema, factory, BaseOf<T, Base>(), schemas};
  }

  /// A registered class whose record never changes: its schema is 0 and no class-version table names it.
  template <typename T, typename Base>
  static constexpr CRuntimeClass Unversioned(const char* name) {
    RegisterAtLoad<T>();
    return {name, sizeof(T), 0, DefaultFactory<T>(), BaseOf<T, Base>(), ClassSchemas::Always(kAbsent)};
  }

  /// A class that only takes part in kind tests: it is not registered and cannot be archived. The root's Base is void.
  template <typename T, typename Base>
  static constexpr CRuntimeClass Transient(const char* name) {
    return {name, sizeof(T), kNotSerializable, nullptr, BaseOf<T, Base>(), ClassSchemas::Always(kAbsent)};
  }

  CRuntimeClass(const CRuntimeClass&) = delete;
  CRuntimeClass& operator=(const CRuntimeClass&) = delete;

  /// The head of the class list, which is the class registered last.
  static const CRuntimeClass* GetFirst();
  const CRuntimeClass* GetNext() const { return next_; }
  /// The registered class of exactly this name, or null.
  static const CRuntimeClass* FromName(std::string_view name);

  const char* GetName() const { return name_; }
  int32_t GetObjectSize() const { return object_size_; }
  const CRuntimeClass* GetBaseClass() const { return base_; }
  /// The current schema, without the versionable bit.
  constexpr int32_t GetSchema() const { return static_cast<int32_t>(schema_ & ~kVersionable); }
  bool IsVersionable() const { return (schema_ & kVersionable) != 0; }
  bool IsSerializable() const { return schema_ != kNotSerializable; }

  /// True for the class itself too.
  bool IsDerivedFrom(const CRuntimeClass* other) const {
    for (const CRuntimeClass* ancestor = this; ancestor; ancestor = ancestor->base_) {
      if (ancestor == other) return true;
    }
    return false;
  }

  /// A new object, owned by the caller. Null without a factory, or when the factory throws a CException.
  CObject* CreateObject() const;

  /// Writes the class record: schema and name.
  void Store(CArchive& archive) const;
  /// Reads a class record. Null when its name is too long, cut short or not registered.
  static const CRuntimeClass* Load(CArchive& archive, int32_t& schema);

 private:
  friend const CRuntimeClass* RegisterRuntimeClass(const CRuntimeClass& runtime_class);
  friend int32_t GetClassSchema(const CRuntimeClass* runtime_class);
  friend class ActiveVersionMap;

  constexpr CRuntimeClass(const char* name, int32_t object_size, uint32_t schema, Factory factory,
                          const CRuntimeClass* base, const ClassSchemas& schemas)
      : base_(base),
        name_(name),
        object_size_(object_size),
        schema_(schema),
        factory_(factory),
        schemas_(schemas),
        schema_being_read_(static_cast<int32_t>(schema & ~kVersionable)) {}

  template <typename T>
  static constexpr Factory DefaultFactory() {
    if constexpr (std::is_abstract_v<T>) {
      return nullptr;
    } else {
      return []() -> CObject* { return new T; };
    }
  }

  template <typename T, typename Base>
  static constexpr const CRuntimeClass* BaseOf() {
    if constexpr (std::is_void_v<Base>) {
      return nullptr;
    } else {
      static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>);
      return &Base::kClass;
    }
  }

  template <typename T>
  static inline const CRuntimeClass* const kRegistration = RegisterRuntimeClass(T::kClass);

  /// Naming the variable instantiates it, and its initialiser then runs when the library is loaded.
  template <typename T>
  static constexpr void RegisterAtLoad() {
    static_cast<void>(&kRegistration<T>);
  }

  const CRuntimeClass* base_;
  const char* name_;
  int32_t object_size_;
  uint32_t schema_;
  Factory factory_;
  ClassSchemas schemas_;
  mutable int32_t schema_being_read_;
  mutable const CRuntimeClass* next_ = nullptr;
};

/// The schema by which objects of the class must read themselves: that of the active class-version table (0 when the
/// table lacks the class), or the class's own while no table is active.
inline int32_t GetClassSchema(const CRuntimeClass* runtime_class) { return runtime_class->schema_being_read_; }

template <typename T>
int32_t GetClassSchema() {
  return GetClassSchema(&T::kClass);
}

}  // namespace quillo::mfc
