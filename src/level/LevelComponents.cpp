#include "level/LevelComponents.h"

#include "level/Collisions.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/ShowWith.h"
#include "level/TimeManager.h"
#include "platform/core/TypeInfo.h"

void registerLevelComponents(platform::TypeRegistry& r) {
    r.add<GameManager>("GameManager");
    r.add<Collisions>("Collisions");
    r.add<Deliver>("Deliver");
    r.add<TimeManager>("TimeManager");
    r.add<ShowWith>("ShowWith");
}
