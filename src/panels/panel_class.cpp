#include "panels/panel_class.h"

#include "host/simconnect_context.h"

void CPanelClass::SetupDefinitions(int32_t*) { m_defineid = GetSimConnectContext().NewDefinitionId(); }

void CPanelClass::OnSimData(uint32_t, const void*) {}

void CPanelClass::OpenDevice(const std::wstring&) {}

void CPanelClass::CloseDevice(const std::wstring&) {}

void CPanelClass::CloseAllDevices() {}
