# Loaded by Godot 4 as an autoload through override.cfg (the web build's
# template reads it beside its main pack). Draws each job of /zep/jobs.txt
# (bake file, left, top, width, height, the text's file and, for a distance
# field, its pixel range, for an outline its colour "R,G,B", and
# "premultiplied" for premultiplied pages, tab-separated) with a Label in a SubViewport of its own and prints the
# drawing as a base64 PNG, "ZEP <job> <png>", then "ZEP done". A distance
# field is drawn through distance_field.gdshader; an outline (a Channels
# bake's alpha) at the Label's outline_size 1; premultiplied pages are
# blended as such (a CanvasItemMaterial in BLEND_MODE_PREMULT_ALPHA).
extends Node

const BACKGROUND := Color8(24, 24, 32)


func _ready() -> void:
	var jobs := FileAccess.get_file_as_string("/zep/jobs.txt").split("\n", false)
	for index in jobs.size():
		var fields := jobs[index].split("\t")
		print("ZEP %d %s" % [index, await _draw(fields)])
	print("ZEP done")


func _draw(fields: PackedStringArray) -> String:
	var font := FontFile.new()
	var error := font.load_bitmap_font(fields[0])
	if error != OK:
		return "error %d" % error
	var viewport := SubViewport.new()
	viewport.size = Vector2i(int(fields[3]), int(fields[4]))
	viewport.render_target_update_mode = SubViewport.UPDATE_ALWAYS
	var background := ColorRect.new()
	background.color = BACKGROUND
	background.size = Vector2(viewport.size)
	viewport.add_child(background)
	var label := Label.new()
	label.add_theme_font_override("font", font)
	label.add_theme_font_size_override("font_size", font.fixed_size)
	label.add_theme_color_override("font_color", Color.WHITE)
	label.text = FileAccess.get_file_as_string(fields[5]).strip_edges()
	label.position = Vector2(int(fields[1]), int(fields[2]))
	if fields.size() > 7 and fields[7] != "":
		var rgb := fields[7].split(",")
		label.add_theme_constant_override("outline_size", 1)
		label.add_theme_color_override("font_outline_color", Color8(int(rgb[0]), int(rgb[1]), int(rgb[2])))
	if fields.size() > 6 and fields[6] != "":
		var material := ShaderMaterial.new()
		material.shader = load("/zep/distance_field.gdshader")
		material.set_shader_parameter("px_range", float(fields[6]))
		label.material = material
	if fields.size() > 8 and fields[8] == "premultiplied":
		var blend := CanvasItemMaterial.new()
		blend.blend_mode = CanvasItemMaterial.BLEND_MODE_PREMULT_ALPHA
		label.material = blend
	viewport.add_child(label)
	add_child(viewport)
	await RenderingServer.frame_post_draw
	await RenderingServer.frame_post_draw
	var png := viewport.get_texture().get_image().save_png_to_buffer()
	viewport.queue_free()
	return Marshalls.raw_to_base64(png)
