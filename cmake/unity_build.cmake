# Unity builds: the sources of a target compiled in batches of a few files each, so that the
# headers they share (googletest, the standard library, the game's own) are read once a batch.
#
# The test code always compiles this way. The libraries do in the sanitized and ThreadSanitizer
# builds, which ship nothing; the Windows and release builds, whose libraries are the shipped
# program's, and the fuzz build compile every library file on its own.
#
# A file whose file-private helpers (anonymous namespace, static) share a name with another
# file's of the same target cannot share a batch with it: such files are listed below and
# compiled on their own. Each target's remaining files compile as one single batch, so any
# batching of them works and a file added elsewhere cannot bring two of them together. A
# "redefinition" error in a build folder's Unity/unity_N_cxx.cxx after a new file or helper
# means one more file for this list (or configure with -DTVN_UNITY_BUILD=OFF meanwhile).
option(TVN_UNITY_BUILD
       "Compile the test code, and the libraries of the builds that ship nothing, in batches" ON)
set(TVN_UNITY_BATCH_SIZE 8)

set(tvn_unity_alone_sources
  src/game_files/multiplayer_checkpoint.cpp
  src/game_files/native_checkpoint.cpp
  src/game_files/native_multiplayer_checkpoint.cpp
  src/game_session/native_game_hall_browser.cpp
  src/game_session/native_game_transitions.cpp
  src/gamedata/asset_pack.cpp
  src/live/presentation_capture.cpp
  src/overlays/multiplayer_overlay_input.cpp
  src/overlays/multiplayer_overlay_pages.cpp
  src/race/opponent/opponent_lateral_steps.cpp
  src/race/opponent/opponent_state.cpp
  src/race/opponent/opponent_view_record.cpp
  src/race/player/control_input.cpp
  src/race/player/control_input_step.cpp
  src/race/player/player_car_state.cpp
  src/race/player/player_drive_steps.cpp
  src/race/player/player_heading.cpp
  src/race/player/restart_car_state.cpp
  src/race/rules/cockpit_step_input.cpp
  src/race/rules/damage.cpp
  src/race/rules/local_driver_race.cpp
  src/race/rules/race_flow_state.cpp
  src/race/rules/race_timing.cpp
  src/race/rules/race_timing_image.cpp
  src/race/rules/sparks.cpp
  src/race/track/generated_track_stream.cpp
  src/race/track/observer_transform_builder.cpp
  src/race/track/original_track_loader.cpp
  src/race/track/segment_geometry.cpp
  src/race/track/segment_heights.cpp
  src/race/track/segment_location.cpp
  src/race/track/track_decoder.cpp
  src/race/track/track_progress.cpp
  src/race/track/track_records.cpp
  src/race/track/track_tables.cpp
  src/records/enhanced/enhanced_record_forms.cpp
  src/records/ghost/ghost_lap_file.cpp
  src/records/hall/hall_bcd_time.cpp
  src/records/hall/hall_ghost.cpp
  src/records/hall/hall_ghost_file.cpp
  src/records/hall/shared_hall_table_file.cpp
  src/render/cockpit/cockpit_layers.cpp
  src/render/cockpit/cockpit_readouts.cpp
  src/render/near/near_track_frame.cpp
  src/render/near/near_track_points.cpp
  src/render/cars/opponent_view_blend.cpp
  src/render/layers/race_layers.cpp
  src/render/viewport/render_coordinates.cpp
  src/render/layers/software_object_frame.cpp
  src/render/track/track_preview_painter.cpp
  src/render/viewport/viewport_raster.cpp
  src/render/layers/wheel_animation.cpp
  src/render/layers/wheel_sprite_set.cpp
  src/render/layers/widescreen_cage_blend.cpp
  src/session/multiplayer_pages.cpp
  src/session/native_menu_pages.cpp
  src/session/native_save_menu.cpp
  src/session/opening_flow.cpp
  src/session/original_text_entry.cpp
  src/session/season_rounds.cpp
  src/storage/saved_file_envelope.cpp
  tests/app/game_options_test.cpp
  tests/game_files/multiplayer_checkpoint_test.cpp
  tests/game_files/multiplayer_save_store_test.cpp
  tests/game_session/native_game_picture_test.cpp
  tests/game_session/native_game_test.cpp
  tests/game_session/native_game_transition_test.cpp
  tests/gamedata/asset_manifest_test.cpp
  tests/gamedata/asset_pack_test.cpp
  tests/live/recording_hooks_test.cpp
  tests/overlays/career_pages_test.cpp
  tests/overlays/hall_browser_page_test.cpp
  tests/overlays/hall_browser_reads_test.cpp
  tests/overlays/multiplayer_overlay_test.cpp
  tests/platform/sha256_test.cpp
  tests/race/player/player_heading_test.cpp
  tests/race/player/player_motion_steps_test.cpp
  tests/race/player/player_suspension_test.cpp
  tests/race/rules/sparks_test.cpp
  tests/records/ghost_lap_file_test.cpp
  tests/records/hall_attempt_recorder_test.cpp
  tests/records/hall_commit_test.cpp
  tests/records/hall_ghost_test.cpp
  tests/records/hall_index_file_test.cpp
  tests/records/hall_store_test.cpp
  tests/records/lap_recorder_test.cpp
  tests/records/shared_hall_table_file_test.cpp
  tests/render/near_command_depth_test.cpp
  tests/render/near_painter_test.cpp
  tests/render/near_track_frame_test.cpp
  tests/render/presentation_assets_test.cpp
  tests/render/presentation_readers_test.cpp
  tests/render/race_frame_assembly_test.cpp
  tests/render/race_layers_test.cpp
  tests/render/track_mesh_capture_test.cpp
  tests/render/track_renderer_test.cpp
  tests/session/local_championship_test.cpp
  tests/session/multiplayer_pages_test.cpp
  tests/session/native_menu_controller_test.cpp
  tests/session/native_menu_pages_test.cpp
  tests/session/native_save_menu_test.cpp
  tests/session/navigation_repeat_test.cpp
  tests/session/new_game_state_test.cpp
  tests/session/opening_flow_test.cpp
  tests/session/save_disk_bytes.cpp
  tests/session/save_slot_transfer_test.cpp
  tests/session/save_transfer_test.cpp
  tests/storage/save_commit_crash_test.cpp
  tests/storage/saved_game_library_test.cpp
  tests/store_kills/saved_file_kill_stores.cpp
)

# Called by a folder before it defines its targets: they compile in batches from then on.
macro(tvn_unity_build_here)
  set(CMAKE_UNITY_BUILD ${TVN_UNITY_BUILD})
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TVN_UNITY_BATCH_SIZE})
endmacro()

# Called at the end of the top list, when every folder is known: marks the listed files in
# every folder that may compile them.
function(tvn_unity_build_exceptions)
  set(folders "${PROJECT_SOURCE_DIR}")
  set(known "")
  while(folders)
    list(POP_FRONT folders folder)
    list(APPEND known "${folder}")
    get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
  list(TRANSFORM tvn_unity_alone_sources PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${known} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
