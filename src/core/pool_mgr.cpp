/*
 * Parks inactive objects under a parent per name and hands them out again before loading new ones.
 * PoolMgr::PushObj creates the root and the name's pool on demand. PoolMgr::GetObj calls back at
 * once when a live object is parked, and otherwise leaves the callback to the asynchronous load.
 */
#include "core/pool_mgr.h"

#include <algorithm>

#include "core/res_mgr.h"

namespace qm {

PoolData::PoolData(GameObject* obj, GameObject* poolObj) {
  fatherObj = Ref<GameObject>(GameObject::create(obj->name(), poolObj));
  PushObj(obj);
}

void PoolData::PushObj(GameObject* obj) {
  obj->setActive(false);
  poolList.emplace_back(obj);
  obj->setParent(fatherObj.get());
}

bool PoolData::empty() const {
  // References to destroyed objects don't count, so a list holding nothing else is empty.
  return std::none_of(poolList.begin(), poolList.end(), [](const Ref<GameObject>& r) { return bool(r); });
}

GameObject* PoolData::GetObj() {
  // A parked object can be destroyed with its scene; such entries are passed over.
  while (!poolList.empty()) {
    GameObject* obj = poolList.front().get();
    // Erased before the null test, so dead entries leave the list too and the loop ends.
    poolList.erase(poolList.begin());
    if (!obj) continue;
    obj->setActive(true);
    obj->setParent(nullptr);
    return obj;
  }
  return nullptr;
}

void PoolMgr::GetObj(const std::string& name, std::function<void(GameObject*)> callBack) {
  auto it = poolDic.find(name);
  if (it != poolDic.end() && !it->second.empty()) {
    if (GameObject* obj = it->second.GetObj()) {
      if (callBack) callBack(obj);
      return;
    }
  }
  ResMgr::GetInstance().LoadAsync<GameObject>(name, [name, callBack](GameObject* obj) {
    if (obj) obj->setName(name);
    // A failed load passes null on, so callbacks must check for it.
    if (callBack) callBack(obj);
  });
}

void PoolMgr::PushObj(const std::string& name, GameObject* obj) {
  if (!obj || obj->destroyed()) return;
  if (!poolObj) {
    poolObj = Ref<GameObject>(GameObject::create("Pool"));
    poolDic.clear();  // pools whose parents went with the old root are gone too
  }
  auto it = poolDic.find(name);
  // A pool whose parent was destroyed is dropped with its entries and rebuilt around this object.
  if (it != poolDic.end() && it->second.fatherObj) {
    it->second.PushObj(obj);
  } else {
    poolDic.erase(name);
    poolDic.emplace(name, PoolData(obj, poolObj.get()));
  }
}

void PoolMgr::Clear() {
  poolDic.clear();
  poolObj.reset();
}

}  // namespace qm
