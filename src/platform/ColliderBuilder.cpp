/*
 * Turns a node's raw JSON into a physics body with colliders. BuildInto reads the body settings,
 * creates the body, adds the shapes in list order and then hands the body to the node;
 * BuildTreeInto repeats this down the tree, parents first. Builder does the reading and collects
 * problems in a list shared by the whole run. A bad value costs as little as possible: usually a
 * default is used or one shape is left out, and the build goes on.
 */
#include "platform/ColliderBuilder.h"

#include "platform/Log.h"
#include "platform/Physics2D.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace nibbora::ColliderBuilder {

namespace {
using nlohmann::json;

// Reads the data of one node. It holds references to the node and the problem list, so both must
// outlive it.
class Builder {
public:
    Builder(Node& node, std::vector<std::string>& problems) : node(node), problems(problems) {}

    // `where` is a path inside the collider data: "/shapes/0/box" is reported as
    // "colliders/shapes/0/box" after the node's path. The text goes through "{}" so that braces in
    // it are not taken for format fields.
    void Problem(const std::string& where, const std::string& message) {
        problems.push_back(fmt::format("{}: colliders{}: {}", node.Path(), where, message));
        Log::Error("{}", problems.back());
    }

    // A missing key is normal and gives the fallback silently; a value of the wrong type gives the
    // same fallback but is reported.
    float Number(const json& object, const char* key, float fallback, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_number()) {
            Problem(where + "/" + key, "must be a number");
            return fallback;
        }
        return it->get<float>();
    }

    bool Flag(const json& object, const char* key, bool fallback, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_boolean()) {
            Problem(where + "/" + key, "must be true or false");
            return fallback;
        }
        return it->get<bool>();
    }

    // `out` is written only on success, so after a failure it still holds the caller's value.
    bool ReadPoint(const json& value, Point2& out, const std::string& where) {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
            Problem(where, "must be [x, y]");
            return false;
        }
        out = {value[0].get<float>(), value[1].get<float>()};
        return true;
    }

    BodyDef ReadBody(const json& data) {
        BodyDef def;
        def.type = BodyType::Static;
        if (auto it = data.find("body"); it != data.end()) {
            const std::string kind = it->is_string() ? it->get<std::string>() : "";
            if (kind == "dynamic") {
                def.type = BodyType::Dynamic;
            } else if (kind == "kinematic") {
                def.type = BodyType::Kinematic;
            } else if (kind != "static") {
                // An unknown word is reported and the body keeps the static type set at the top.
                Problem("/body", "must be \"static\", \"kinematic\" or \"dynamic\"");
            }
        }
        def.mass = Number(data, "mass", 0.0f, "");
        def.linearDamping = Number(data, "linearDamping", 0.0f, "");
        def.angularDamping = Number(data, "angularDamping", 0.0f, "");
        def.gravityScale = Number(data, "gravityScale", 1.0f, "");
        def.freezeRotation = Flag(data, "freezeRotation", false, "");
        def.allowSleep = Flag(data, "allowSleep", true, "");
        return def;
    }

    void AddShape(PhysicsBody& body, const json& shape, const std::string& where) {
        if (!shape.is_object()) {
            Problem(where, "must be an object");
            return;
        }
        ColliderDef def;
        // def.node is filled in only when the data names a node; left null, it makes Collider fall
        // back to the body's node.
        Node* owner = &node;
        if (auto it = shape.find("node"); it != shape.end()) {
            owner = it->is_string() ? node.FindDeep(it->get<std::string>()) : nullptr;
            if (owner == nullptr) {
                Problem(where + "/node", "names no descendant");
                return;
            }
            def.node = owner;
        }
        // The default layer comes from the owner, not from the body's node: a touch shape that
        // names a child takes the child's layer. An explicit "layer" below replaces it.
        def.layer = owner->layer;
        if (auto it = shape.find("layer"); it != shape.end()) {
            // An integer in range, checked before any conversion: 8.5 or 1e12 is a typo, not layer 8.
            const bool usable = it->is_number_integer() && it->get<int64_t>() >= 0 &&
                                it->get<int64_t>() < PhysicsLayers::Count;
            if (!usable) {
                Problem(where + "/layer",
                        fmt::format("must be a layer number 0..{}", PhysicsLayers::Count - 1));
                // A wrong layer drops the whole shape, unlike a wrong friction or density, because
                // a collider on a guessed layer would meet the wrong partners.
                return;
            }
            def.layer = it->get<int>();
        }
        // The fallbacks are the ColliderDef defaults already in `def`, so those values are kept in
        // one place.
        def.isTrigger = Flag(shape, "trigger", false, where);
        def.friction = Number(shape, "friction", def.friction, where);
        def.restitution = Number(shape, "restitution", def.restitution, where);
        def.density = Number(shape, "density", def.density, where);

        Point2 offset;
        if (auto it = shape.find("offset"); it != shape.end() && !ReadPoint(*it, offset, where + "/offset")) {
            return;
        }
        // One entry makes one shape, and the first key found wins in the order circle, box, edge.
        // A "circle" that is not a number is reported and becomes radius 0, which
        // Collider::IsUsableShape refuses.
        if (shape.contains("circle")) {
            body.AddCircle(Number(shape, "circle", 0.0f, where), offset, def);
        } else if (auto box = shape.find("box"); box != shape.end()) {
            Point2 half;
            if (ReadPoint(*box, half, where + "/box")) {
                body.AddBox(half, offset, Number(shape, "angle", 0.0f, where), def);
            }
        } else if (auto edge = shape.find("edge"); edge != shape.end() && edge->is_array()) {
            std::vector<Point2> points;
            for (size_t i = 0; i < edge->size(); ++i) {
                Point2 p;
                if (!ReadPoint((*edge)[i], p, fmt::format("{}/edge/{}", where, i))) {
                    // One bad point gives up the whole edge: skipping it would join its neighbours
                    // with a segment that the data never described.
                    return;
                }
                points.push_back(p);
            }
            body.AddEdge(points, def);
        } else {
            Problem(where, "needs \"circle\", \"box\" or \"edge\"");
        }
    }

private:
    Node& node;
    std::vector<std::string>& problems;
};

// A node without collider data is left as it is, including a body it may already have.
void BuildInto(Physics2D& physics, Node& node, std::vector<std::string>& problems) {
    if (!node.colliderData) {
        return;
    }
    const json& data = *node.colliderData;
    Builder builder(node, problems);
    if (!data.is_object()) {
        builder.Problem("", "must be an object");
        return;
    }
    auto body = physics.CreateBody(&node, builder.ReadBody(data));
    // "shapes" is optional; without it the node still gets a body, just with no colliders.
    if (auto shapes = data.find("shapes"); shapes != data.end()) {
        if (!shapes->is_array()) {
            builder.Problem("/shapes", "must be a list");
        } else {
            for (size_t i = 0; i < shapes->size(); ++i) {
                builder.AddShape(*body, (*shapes)[i], fmt::format("/shapes/{}", i));
            }
        }
    }
    // The node receives the body only after the shapes were added, so `body` is empty from here
    // on.
    node.SetBody(std::move(body));
}

void BuildTreeInto(Physics2D& physics, Node& node, std::vector<std::string>& problems) {
    // Returning here skips the whole subtree, including children with collider data of their own.
    // BuildBody makes no such check, so it can be called on a template directly.
    if (node.isTemplate) {
        return;
    }
    BuildInto(physics, node, problems);
    for (const auto& child : node.Children()) {
        BuildTreeInto(physics, *child, problems);
    }
}
} // namespace

std::vector<std::string> BuildBody(Physics2D& physics, Node& node) {
    std::vector<std::string> problems;
    BuildInto(physics, node, problems);
    return problems;
}

std::vector<std::string> BuildTree(Physics2D& physics, Node& root) {
    std::vector<std::string> problems;
    BuildTreeInto(physics, root, problems);
    return problems;
}

} // namespace nibbora::ColliderBuilder
