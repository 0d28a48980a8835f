/*
 * Turns a mesh-item document into a list of distortions, all of it in the constructor. Each object
 * in the array becomes one shared record, in document order, and getDistortion hands these out by
 * index. A document that is refused leaves the list empty, so callers see a null pointer for index
 * 0, not an error.
 */
#include "nuvik/beauty/src/face/FaceMeshSingleItem.h"

#include <string>

#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/ResourceDocument.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/face/FaceMeshSingleItem"

namespace nuvik {

static_assert(FaceMeshSingleItem::kMaxDistortions == size_t(FaceAdjustMeshRenderer::kMaxRecords),
              "a mesh pass holds the records of one item");

FaceMeshSingleItem::FaceMeshSingleItem(const std::string& path) {
    rapidjson::Document document;
    if (!readResourceDocument(path, document)) {
        NUVIK_LOG(LOG_LEVEL_ERROR, 16, "nuvik::FaceMeshSingleItem::FaceMeshSingleItem", "parse file err: %s",
                  path.c_str());
        return;
    }
    if (!jsonutil::isArray(document, "distortionList")) {
        FailureLog::instance().report("cannot use mesh-item document", path, "no \"distortionList\" array");
        return;
    }
    for (const rapidjson::Value& element : document["distortionList"].GetArray()) {
        if (!element.IsObject()) {
            continue;
        }
        // Tested after the object check, so the cut is reported only when a 101st object really
        // turns up. A list of 100 objects followed by a plain number ends without a report.
        if (distortions.size() == kMaxDistortions) {
            const std::string why = "more than " + std::to_string(kMaxDistortions) + " distortions, only the first " +
                                    std::to_string(kMaxDistortions) + " are read";
            FailureLog::instance().report("cannot use mesh-item document", path, why.c_str());
            break;
        }
        auto d = std::make_shared<FaceMetaDistortion>();
        d->distortion = jsonutil::getInt(element, "distortion", 0);
        d->position = jsonutil::getInt(element, "position", 0);
        d->direction = jsonutil::getInt(element, "direction", 0);
        d->radius = jsonutil::getFloat(element, "radius", 0.0f);
        d->strength = jsonutil::getFloat(element, "strength", 0.0f);
        d->dx = jsonutil::getFloat(element, "dx", 0.0f);
        d->dy = jsonutil::getFloat(element, "dy", 0.0f);
        d->targetDx = jsonutil::getFloat(element, "targetDx", 0.0f);
        d->targetDy = jsonutil::getFloat(element, "targetDy", 0.0f);
        // The working strength starts equal to the document's; secondStrength is not read here and
        // stays kUnset.
        d->currentStrength = d->strength;
        distortions.push_back(std::move(d));
    }
}

std::shared_ptr<FaceMetaDistortion> FaceMeshSingleItem::getDistortion(uint64_t index) const {
    // The caller shares the record with the item, so a change made through the pointer shows in
    // the list too. The index is unsigned: a negative value converted to it becomes huge and
    // yields null.
    return index < distortions.size() ? distortions[index] : nullptr;
}

}  // namespace nuvik
