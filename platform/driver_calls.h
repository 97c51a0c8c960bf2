// Every call of the driver library (driver.h) and of VISA (visa.h), one row each, in the
// order of their headers. The simulator's list of the calls a fault may name, the Python
// binding's function names and the call tests' walk over every call come from these rows;
// a new call is one row here, its declaration in its header, its simulated body in
// platform/sim and its binding in python/binding/driver_calls.cpp.
//
// X(function, binding): function is the C name (the simulator's journal records it),
// binding the name of the _kru function, or NO_BINDING for a call that takes a C event
// handler (the Python side reads the status words instead).
#pragma once

// These rows form an X-macro: a user passes the name of its own two-argument macro as X, and the
// preprocessor applies it to every row. With a macro that yields #function followed by a comma,
// the first row becomes "krudrv_init", and the whole list becomes an array of names. Nothing
// separates the rows, so the passed macro must supply its own comma or semicolon. The backslashes
// join the rows into one line, so a row without one ends the list early, and a // comment inside
// would swallow every row after it. NO_BINDING reaches X as a plain token that a user of the
// second argument must handle itself.
#define KRU_DRIVER_CALLS(X)                                                                        \
    X(krudrv_init, init)                                                                           \
    X(krudrv_close, close)                                                                         \
    X(krudrv_reset, reset)                                                                         \
    X(krudrv_error_message, error_message)                                                         \
    X(krudrv_revision_query, revision_query)                                                       \
    X(krudrv_self_test, self_test)                                                                 \
    X(krudrv_mModuleType_Q, module_type_q)                                                         \
    X(krudrv_set_mode, set_mode)                                                                   \
    X(krudrv_set_mode_Q, set_mode_q)                                                               \
    X(krudrv_config_mode, config_mode)                                                             \
    X(krudrv_config_mode_Q, config_mode_q)                                                         \
    X(krudrv_config_channel, config_channel)                                                       \
    X(krudrv_config_channel_Q, config_channel_q)                                                   \
    X(krudrv_config_handler, NO_BINDING)                                                           \
    X(krudrv_config_handler_Q, config_handler_q)                                                   \
    X(krudrv_config_inpExt, config_inp_ext)                                                        \
    X(krudrv_config_inpExt_Q, config_inp_ext_q)                                                    \
    X(krudrv_config_preTrig, config_pre_trig)                                                      \
    X(krudrv_config_preTrig_Q, config_pre_trig_q)                                                  \
    X(krudrv_config_trigger, config_trigger)                                                       \
    X(krudrv_config_trigger_Q, config_trigger_q)                                                   \
    X(krudrv_config_stop, config_stop)                                                             \
    X(krudrv_config_stop_Q, config_stop_q)                                                         \
    X(krudrv_config_Uout, config_uout)                                                             \
    X(krudrv_config_Uout_Q, config_uout_q)                                                         \
    X(krudrv_set_synhro_mode, set_synhro_mode)                                                     \
    X(krudrv_set_synhro_mode_Q, set_synhro_mode_q)                                                 \
    X(krudrv_synhro_gener, synhro_gener)                                                           \
    X(krudrv_synhro_gener_Q, synhro_gener_q)                                                       \
    X(krudrv_synhro_gener_ext, synhro_gener_ext)                                                   \
    X(krudrv_synhro_trigger, synhro_trigger)                                                       \
    X(krudrv_synhro_trigger_Q, synhro_trigger_q)                                                   \
    X(krudrv_synhro_stop, synhro_stop)                                                             \
    X(krudrv_synhro_stop_Q, synhro_stop_q)                                                         \
    X(krudrv_trigger, trigger)                                                                     \
    X(krudrv_trigger_imm, trigger_imm)                                                             \
    X(krudrv_trigger_ext, trigger_ext)                                                             \
    X(krudrv_stop, stop)                                                                           \
    X(krudrv_status_Q, status_q)                                                                   \
    X(krudrv_reset_status, reset_status)                                                           \
    X(krudrv_write_dataKF, write_data_kf)                                                          \
    X(krudrv_write_allData, write_all_data)                                                        \
    X(krudrv_write_DataOZU, write_data_ozu)                                                        \
    X(krudrv_read_dataKF, read_data_kf)                                                            \
    X(krudrv_read_allData, read_all_data)                                                          \
    X(krudrv_mStart, m_start)                                                                      \
    X(krudrv_mStop, m_stop)                                                                        \
    X(krudrv_mStatus_Q, m_status_q)                                                                \
    X(krudrv_mReset_status, m_reset_status)                                                        \
    X(krudrv_mReset_DDR, m_reset_ddr)                                                              \
    X(krudrv_mSet_modeKF, m_set_mode_kf)                                                           \
    X(krudrv_mSet_modeKF_Q, m_set_mode_kf_q)                                                       \
    X(krudrv_mSet_freqKR, m_set_freq_kr)                                                           \
    X(krudrv_mSet_freqKR_Q, m_set_freq_kr_q)                                                       \
    X(krudrv_mConfig_modeKF, m_config_mode_kf)                                                     \
    X(krudrv_mConfig_modeKR, m_config_mode_kr)                                                     \
    X(krudrv_mConfig_handlerKF, NO_BINDING)                                                        \
    X(krudrv_mConfig_handlerKR, NO_BINDING)                                                        \
    X(krudrv_mSynhro_triggerKF, m_synhro_trigger_kf)                                               \
    X(krudrv_mGener_ext_code, m_gener_ext_code)                                                    \
    X(krudrv_mModulation, m_modulation)                                                            \
    X(krudrv_mWrite_dataKF, m_write_data_kf)                                                       \
    X(krudrv_mRead_dataKR, m_read_data_kr)                                                         \
    X(krudrv_mPacksKF_Q, m_packs_kf_q)                                                             \
    X(krudrv_mPacksKR_Q, m_packs_kr_q)                                                             \
    X(krudrv_TPO_KF, tpo_kf)                                                                       \
    X(krudrv_TPO_KR, tpo_kr)                                                                       \
    X(krudrv_loadPLD, load_pld)                                                                    \
    X(krudrv_mPrgPLD, m_prg_pld)                                                                   \
    X(krudrv_mVrfPLD, m_vrf_pld)                                                                   \
    X(krudrv_testOK_off_1, test_ok_off_1)                                                          \
    X(krudrv_testOK_off_2, test_ok_off_2)                                                          \
    X(krudrv_mTestOK_off_3, m_test_ok_off_3)                                                       \
    X(krudrv_mTestOK_off_4, m_test_ok_off_4)

// The rows have the same two-argument shape as the driver's, which lets KRU_ALL_CALLS hand one X
// to both lists. Each VISA call here has a binding, so NO_BINDING does not occur. The binding
// keeps the vi prefix as vi_, while the driver's bindings drop krudrv_: viIn16 gives vi_in16, but
// krudrv_init gives init. Bindings are spelled out because the macro cannot change case or insert
// underscores, and the driver's names follow no single pattern: krudrv_mStart gives m_start, yet
// krudrv_mModuleType_Q gives module_type_q. The last row carries no backslash, since one there
// would pull the following line into the macro.
#define KRU_VISA_CALLS(X)                                                                          \
    X(viOpenDefaultRM, vi_open_default_rm)                                                         \
    X(viFindRsrc, vi_find_rsrc)                                                                    \
    X(viFindNext, vi_find_next)                                                                    \
    X(viOpen, vi_open)                                                                             \
    X(viClose, vi_close)                                                                           \
    X(viGetAttribute, vi_get_attribute)                                                            \
    X(viIn16, vi_in16)                                                                             \
    X(viOut16, vi_out16)                                                                           \
    X(viIn32, vi_in32)                                                                             \
    X(viOut32, vi_out32)

// Both lists, the driver's first.
#define KRU_ALL_CALLS(X) KRU_DRIVER_CALLS(X) KRU_VISA_CALLS(X)
