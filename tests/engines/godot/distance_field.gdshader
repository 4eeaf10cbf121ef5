// Draws a bake's distance field (alpha: 0.5 on the outline) as coverage.
// px_range is the file's distanceRange times the scale the text is drawn at.
shader_type canvas_item;

uniform float px_range = 8.0;
varying vec4 tint;

void vertex() {
	tint = COLOR;
}

void fragment() {
	float distance = texture(TEXTURE, UV).a;
	COLOR = vec4(tint.rgb, tint.a * clamp((distance - 0.5) * px_range + 0.5, 0.0, 1.0));
}
