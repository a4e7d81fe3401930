/*
 * Makes the copies once, on the first Fill or Pop, and then hands them out last in, first out. A
 * node is in stackPool while it is idle and leaves it while in use.
 */
#include "platform/ObjectPool.h"

#include "platform/Log.h"

namespace nibbora {

void ObjectPool::Fill() {
    if (filled) {
        return;
    }
    // Set before the template check, so a missing template is logged once and later calls return
    // early.
    filled = true;
    if (obj == nullptr) {
        Log::Error("{}: pool without a template", node->Path());
        return;
    }
    // A negative count would convert to a huge size_t.
    stackPool.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        Node& copy = Node::Instantiate(*obj, *node);
        if (!isNoResize) {
            copy.SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        // Copies start idle even when the template was left active in the scene.
        copy.SetActive(false);
        obj->SetActive(false);
        if (onCreate) {
            onCreate(copy);
        }
        stackPool.push_back(&copy);
    }
}

Node* ObjectPool::Pop() {
    Fill();
    if (stackPool.empty()) {
        return nullptr;
    }
    Node* object = stackPool.back();
    stackPool.pop_back();
    object->SetActive(true);
    return object;
}

void ObjectPool::Push(Node* object) {
    if (object == nullptr) {
        return;
    }
    object->SetActive(false);
    stackPool.push_back(object);
}

} // namespace nibbora
