/*
 * PoolMgr picks a PoolData by name, and each PoolData holds the parked objects together with the
 * parent they sit under.
 */
#pragma once
// Reuse of instantiated template objects by name, first in, first out.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/base_manager.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

class PoolData {
 public:
  PoolData(GameObject* obj, GameObject* poolObj);
  void PushObj(GameObject* obj);
  GameObject* GetObj();
  bool empty() const;

  Ref<GameObject> fatherObj;
  // Oldest entry at the front. An entry can outlast its object, so test the Ref before using it.
  std::vector<Ref<GameObject>> poolList;
};

class PoolMgr : public BaseManager<PoolMgr> {
 public:
  void GetObj(const std::string& name, std::function<void(GameObject*)> callBack);
  void PushObj(const std::string& name, GameObject* obj);
  void Clear();

  std::map<std::string, PoolData> poolDic;
  Ref<GameObject> poolObj;

 private:
  friend class BaseManager<PoolMgr>;
  PoolMgr() = default;
};

}  // namespace qm
