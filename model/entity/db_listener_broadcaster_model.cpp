/*
 * Downcasts the subject of a model reset by its runtime class.
 */
#include "model/document/brixelon_model.h"
#include "model/entity/db_listener_broadcaster.h"

CBrixelonModel* CDBListenerBroadcaster::AsModel(CObject* object) { return DynamicDownCast<CBrixelonModel>(object); }
