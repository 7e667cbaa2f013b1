/*
 * Describes the save record and its nested types to the reflection layer, through which
 * FileDataHandler reads and writes them as JSON. GameData is the root; RequiredResources sits
 * inside UnlockRequirement, and ShopResource inside SellAreaResources. The quoted names tie fields
 * to the saved text, so changing one breaks the match with existing save files.
 */
#include "game/persistence/GameData.h"

#include "engine/reflect/Reflect.h"

namespace game {

void RequiredResources::Reflect(engine::TypeBuilder<RequiredResources>& t) {
  t.Field("resourceType", &RequiredResources::resourceType)
      .Field("quantity", &RequiredResources::quantity)
      .Field("_CollectibleUI", &RequiredResources::_CollectibleUI);
}

void UnlockRequirement::Reflect(engine::TypeBuilder<UnlockRequirement>& t) {
  // "FileName" has a capital F here, while the other records use "fileName"; the spelling is part
  // of the saved form.
  t.Field("FileName", &UnlockRequirement::FileName).Field("requestList", &UnlockRequirement::requestList);
}

void ResourceStorageData::Reflect(engine::TypeBuilder<ResourceStorageData>& t) {
  t.Field("fileName", &ResourceStorageData::fileName).Field("qty", &ResourceStorageData::qty);
}

void PortionCockingData::Reflect(engine::TypeBuilder<PortionCockingData>& t) {
  t.Field("fileName", &PortionCockingData::fileName).Field("pendingAmount", &PortionCockingData::pendingAmount);
}

void ShopResource::Reflect(engine::TypeBuilder<ShopResource>& t) {
  // On load, CheckRecord requires resourceType to be a known kind and the three numbers to be zero
  // or more.
  t.Field("isUnlocked", &ShopResource::isUnlocked)
      .Field("resourceType", &ShopResource::resourceType)
      .Field("uiText", &ShopResource::uiText)
      .Field("uiParent", &ShopResource::uiParent)
      .Field("coinValue", &ShopResource::coinValue)
      .Field("maxCapacity", &ShopResource::maxCapacity)
      .Field("currentCount", &ShopResource::currentCount)
      .Field("displayProps", &ShopResource::displayProps);
}

void SellAreaResources::Reflect(engine::TypeBuilder<SellAreaResources>& t) {
  t.Field("fileName", &SellAreaResources::fileName).Field("shopResources", &SellAreaResources::shopResources);
}

void GameData::Reflect(engine::TypeBuilder<GameData>& t) {
  // Some members share their name with a type; the GameData:: prefix selects the member. A new
  // count also needs a check in CheckRecord, which lists its fields by hand.
  t.Field("CollectiblesData", &GameData::CollectiblesData)
      .Field("UnlockRequirement", &GameData::UnlockRequirement)
      .Field("ResourceStorageData", &GameData::ResourceStorageData)
      .Field("PortionCockingData", &GameData::PortionCockingData)
      .Field("SellAreaResources", &GameData::SellAreaResources);
}

namespace {
// Runs during static initialization. The && chain stops at the first registration that returns
// false, leaving the later types unregistered.
const bool kRegistered = engine::RegisterType<RequiredResources>("RequiredResources") &&
                         engine::RegisterType<UnlockRequirement>("UnlockRequirement") &&
                         engine::RegisterType<ResourceStorageData>("ResourceStorageData") &&
                         engine::RegisterType<PortionCockingData>("PortionCockingData") &&
                         engine::RegisterType<ShopResource>("ShopResource") &&
                         engine::RegisterType<SellAreaResources>("SellAreaResources") &&
                         engine::RegisterType<GameData>("GameData");
}  // namespace

}  // namespace game
