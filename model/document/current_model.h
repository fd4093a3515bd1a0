#pragma once

class CBrixelonModel;

namespace document_detail {
inline CBrixelonModel* current_model = nullptr;
}  // namespace document_detail

/// The model that new and changing entities take to be theirs; may be null.
inline CBrixelonModel* GetCurrentModel() { return document_detail::current_model; }
